/*
 * Gives dialogs the shell's full-screen look: a scale chosen from the screen width, a painted
 * title strip, and a bottom button bar whose background can come from the taskbar theme.
 * makeFullScreen sizes and styles a dialog and returns its scale, which TitleStrip and ButtonBar
 * then take, so their heights, fonts and margins grow together. fullScreenRect prefers the shell's
 * own screen geometry, placed at the primary screen's origin, and otherwise uses the primary
 * screen's available area. programBarSkin finds the bar picture through the taskbar configuration
 * file for the current screen width.
 */
#include "library/widgets/DialogLook.h"

#include "common/Format.h"
#include "common/NameResolver.h"
#include "common/Paths.h"
#include "common/TextReader.h"
#include "library/PictureLoader.h"
#include "library/widgets/InputPanelHook.h"
#include "platform/Folders.h"
#include "platform/Screen.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

namespace kyr {

namespace {

constexpr int ChooserTitlePixels = 14;
constexpr int ProgramTitlePixels = 15;
constexpr int TitleWeight = 600;
constexpr int TitleLeft = 4;
constexpr int TitleTop = 2;
constexpr int RuleY = 20;
constexpr int StripHeight = 22;
const QColor BarGrey(232, 232, 232);

// The picture of the taskbar theme named stem, with the bar picture's extension, or an empty path.
QString taskbarThemePicture(const QString &dataRoot, int screenWidth, QStringView stem)
{
    // Only the first line of the width-specific taskbar file counts; its %s takes the data root.
    TextReader reader = TextReader::fromFile(configFile(dataRoot, widthFileName(u"taskbar", screenWidth)));
    const std::optional<QString> line = reader.readLine(MaxPath - 1);
    if (!line)
        return {};
    const QString barImage = toNativeSeparators(substitutePercentS(line->trimmed(), dataRoot));
    const qsizetype dot = barImage.lastIndexOf(u'.');
    const qsizetype slash = barImage.lastIndexOf(u'/');
    // The extension dot must come after the first character of the file name. For "/t/bar.png",
    // slash is 2 and dot is 6, so the name is accepted. For "/t/.png", dot 3 <= 3 rejects it, and
    // a name with no dot (dot -1) is rejected too.
    if (dot <= slash + 1)
        return {};
    // The taskbar's theme folder is its bar picture's path without the extension.
    const QString folder = barImage.left(dot);
    // Example: with bar picture "/t/bar.png" and stem "programbar", this looks for
    // "/t/bar/programbar.png" whatever its letter case.
    return resolveCaseInsensitive(folder + u'/' + stem.toString() + barImage.mid(dot));
}

} // namespace

namespace dialoglook {

QRect fullScreenRect()
{
    const ScreenGeometry shell = screenGeometry();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    // An empty shell size means the shell geometry is unknown, so the primary screen's available
    // area is used instead.
    if (!shell.size.isEmpty())
        return shell.desktopRect().translated(origin);
    return screen ? screen->availableGeometry() : QRect();
}

int currentScale()
{
    return dialogScale(fullScreenRect().width());
}

int makeFullScreen(QDialog &dialog)
{
    const QRect place = fullScreenRect();
    const int scale = dialogScale(place.width());
    QFont base = dialog.font();
    base.setPixelSize(FontPixels * scale);
    dialog.setFont(base);
    // The dialog's own title strip names it: a window manager's frame would only push its buttons off the
    // bottom of a small screen.
    if (!dialog.isVisible())
        dialog.setWindowFlag(Qt::FramelessWindowHint, true);
    // With no screen at all, the dialog keeps its current geometry.
    if (!place.isEmpty())
        dialog.setGeometry(place);
    // Its text fields get the on-screen keyboard (installed once per program).
    InputPanelHook::install();
    return scale;
}

QScrollArea *scrolling(QWidget *page, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(page);
    return area;
}

} // namespace dialoglook

TitleStrip::TitleStrip(const QString &title, int scale, Kind kind, QWidget *parent)
    : QWidget(parent), m_title(title), m_scale(std::max(1, scale)), m_kind(kind)
{
    setObjectName(QStringLiteral("title"));
    setFixedHeight(StripHeight * m_scale);
}

void TitleStrip::setTitle(const QString &title)
{
    m_title = title;
    update();
}

const QColor &TitleStrip::titleColor()
{
    static const QColor navy(0, 0, 128);
    return navy;
}

void TitleStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont bold = font();
    bold.setPixelSize((m_kind == Kind::Chooser ? ChooserTitlePixels : ProgramTitlePixels) * m_scale);
    bold.setWeight(QFont::Weight(TitleWeight));
    painter.setFont(bold);
    painter.setPen(titleColor());
    // The title may run past its box, as long titles do on a small screen.
    const QRect box(QPoint(TitleLeft, TitleTop) * m_scale,
                    QPoint(width() - TitleLeft * m_scale, RuleY * m_scale));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine, m_title);
    painter.fillRect(0, RuleY * m_scale, width(), m_scale,
                     m_kind == Kind::Chooser ? QColor(Qt::black) : titleColor());
}

ButtonBar::ButtonBar(int scale, QWidget *parent)
    : QWidget(parent), m_row(new QHBoxLayout(this)), m_scale(std::max(1, scale))
{
    setObjectName(QStringLiteral("buttonBar"));
    setFixedHeight(dialoglook::BarHeight * m_scale);
    const int margin = dialoglook::Margin * m_scale;
    const int spacing = dialoglook::RowSpacing * m_scale;
    m_row->setContentsMargins(margin, spacing, margin, spacing);
    m_row->setSpacing(margin);
    setSkin(programBarSkin());
}

QPushButton *ButtonBar::addButton(const QString &text, const QString &objectName, bool atRight)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(objectName);
    // The touch-target height is capped at the bar's height, less the top and bottom spacing, so
    // the button fits inside the row's margins.
    button->setMinimumHeight(std::min(dialoglook::TouchTarget * m_scale, height()) -
                             2 * dialoglook::RowSpacing * m_scale);
    // Only the first right-aligned button adds the stretch. Every button added after it, whatever
    // atRight says, sits to its right.
    if (atRight && !std::exchange(m_stretched, true))
        m_row->addStretch(1);
    m_row->addWidget(button);
    return button;
}

void ButtonBar::setSkin(const QImage &picture)
{
    m_skin = picture;
    update();
}

void ButtonBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_skin.isNull()) {
        painter.fillRect(rect(), BarGrey);
        return;
    }
    // The picture from its top-left corner, as wide and high as the bar; what it does not cover stays grey.
    painter.fillRect(rect(), BarGrey);
    // Only the bar-sized top-left part of the picture is drawn. A smaller picture leaves the grey
    // fill showing at its right and bottom.
    painter.drawImage(QPoint(0, 0), m_skin, QRect(QPoint(0, 0), size()));
}

QImage programBarSkin()
{
    const QString root = dataRoot();
    const int width = screenGeometry().width();
    // Without a data root or a known screen width there is no skin, and the bar stays plain grey.
    if (root.isEmpty() || width <= 0)
        return {};
    const QString path = taskbarThemePicture(root, width, u"programbar");
    return path.isEmpty() ? QImage() : loadPicture(path, QSize());
}

} // namespace kyr
