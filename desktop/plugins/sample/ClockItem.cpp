// A sample desktop item: the time and the date in one line, in the colour the desktop gives it, over the
// desktop behind it. Build it as a Qt plug-in (see docs/plugins.md) and enable it with a theme file
// "Plugins/Clock.plg".

#include <kyr_plugin.h>

#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QObject>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int Margin = 4;
// The left and right margins, as the page's own margins: a twentieth of the width.
constexpr int SideDivisor = 20;
constexpr int TickMs = 1000;
// Text sizes follow the desktop's width: a 240 pixels wide desktop shows the time 17 pixels high.
constexpr int TimeDivisor = 16;
constexpr int DateDivisor = 24;
constexpr int MinTimePixels = 12;
constexpr int MinDatePixels = 9;

class ClockWidget : public QWidget
{
public:
    ClockWidget(kyr::TodayItemHost &host, QWidget *parent) : QWidget(parent), m_host(host)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        const int width = parent ? parent->width() : 0;
        m_side = width / SideDivisor;
        m_timeFont = font();
        m_timeFont.setPixelSize(qMax(MinTimePixels, width / TimeDivisor));
        m_timeFont.setBold(true);
        m_dateFont = font();
        m_dateFont.setPixelSize(qMax(MinDatePixels, width / DateDivisor));
        connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        m_timer.start(TickMs);
    }

    int wantedHeight() const { return QFontMetrics(m_timeFont).height() + Margin; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        m_host.paintBackground(painter, event->rect());
        painter.setPen(m_host.textColor());
        const QDateTime now = QDateTime::currentDateTime();
        const QRect area = rect().adjusted(m_side, 0, -m_side, 0);
        painter.setFont(m_timeFont);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         now.time().toString(QStringLiteral("HH:mm")));
        painter.setFont(m_dateFont);
        painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter,
                         QLocale().toString(now.date(), QLocale::LongFormat));
    }

private:
    kyr::TodayItemHost &m_host;
    QFont m_timeFont;
    QFont m_dateFont;
    int m_side = 0;
    QTimer m_timer;
};

class ClockPlugin : public QObject, public kyr::TodayItemPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KYR_TODAY_ITEM_IID FILE "clock.json")
    Q_INTERFACES(kyr::TodayItemPlugin)

public:
    QWidget *create(kyr::TodayItemRecord &record, kyr::TodayItemHost &host, QWidget *parent) override
    {
        auto *clock = new ClockWidget(host, parent);
        record.height = clock->wantedHeight();
        return clock;
    }

    bool queryRefresh(QWidget *item, kyr::TodayItemRecord &record) override
    {
        const int height = static_cast<ClockWidget *>(item)->wantedHeight();
        if (height == record.height)
            return false;
        record.height = height;
        return true;
    }
};

} // namespace

#include "ClockItem.moc"
