/*
 * A frameless window covering the primary screen below the top edge of its work area. It paints a
 * header and a rule, and lays out the list and the OK button by fixed margins on creation and on
 * every resize. addLine pumps events, excluding user input, so lines appear while the work blocks
 * the thread. finish enables OK, which closes the window.
 */
#include "themes/PackageWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace kyr {

namespace {

constexpr int HeaderX = 4;
constexpr int HeaderY = 6;
constexpr int HeaderPixelHeight = 15;
constexpr int HeaderWeight = 600;
constexpr int RuleRow = 25;
const QColor HeaderColor(0, 0, 128);

constexpr int ListX = 5;
constexpr int ListY = 30;
constexpr int ListMarginWidth = 10;
constexpr int ListMarginHeight = 95;
constexpr int ButtonGap = 10;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 26;

} // namespace

PackageWindow::PackageWindow(const QString &header, QWidget *parent)
    : QWidget(parent), m_header(header), m_list(new QListWidget(this)), m_ok(new QPushButton(tr("OK"), this))
{
    setWindowTitle(QStringLiteral("KYRPackage"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ok->setEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, &QWidget::close);

    // Below the work area's top edge (where a taskbar may sit), as wide as the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect full = screen->geometry();
        const int top = screen->availableGeometry().top();
        // For example, a 1920x1080 screen at 0,0 with a work area starting at 40 gives 0, 40,
        // 1920x1040.
        setGeometry(full.x(), top, full.width(), full.height() - (top - full.y()));
    }
    placeControls();
}

void PackageWindow::placeControls()
{
    // With a height of 1040 the list is 945 high, and the button sits at y 985 down to 1011. The
    // clamp keeps a very small window from getting negative sizes.
    const int listHeight = std::max(0, height() - ListMarginHeight);
    m_list->setGeometry(ListX, ListY, std::max(0, width() - ListMarginWidth), listHeight);
    m_ok->setGeometry(ListX, ListY + listHeight + ButtonGap, ButtonWidth, ButtonHeight);
}

void PackageWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void PackageWindow::addLine(const QString &line)
{
    m_list->addItem(line);
    m_list->scrollToBottom();
    m_list->repaint();
    // User input is left out, so clicks cannot act while the work is still running.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void PackageWindow::finish()
{
    m_ok->setEnabled(true);
    m_ok->setFocus();
}

QStringList PackageWindow::lines() const
{
    QStringList lines;
    for (int i = 0; i < m_list->count(); ++i)
        lines.append(m_list->item(i)->text());
    return lines;
}

void PackageWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont font = painter.font();
    font.setPixelSize(HeaderPixelHeight);
    font.setWeight(QFont::Weight(HeaderWeight));
    painter.setFont(font);
    painter.setPen(HeaderColor);
    const QFontMetrics metrics(font);
    // The baseline goes at HeaderY plus the ascent, so the text's top lands at HeaderY, above the
    // rule at row 25.
    painter.drawText(HeaderX, HeaderY + metrics.ascent(), m_header);
    painter.fillRect(0, RuleRow, width(), 1, HeaderColor);
}

} // namespace kyr
