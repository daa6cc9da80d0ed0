/*
 * Paints the calendar and task panels and records where each part landed. PanelPictures::load and
 * PanelStyle::from run ahead of painting: one takes bullets and arrows from the theme with
 * built-in icons as fallback, the other derives the colour and fonts from the page's placement.
 * Each paint calls drawPanel, which asks the PanelState which rows to show, draws the title, a
 * rule, the wrapped rows and any scroll arrows, and then replaces the state's geometry. Taps are
 * resolved against that stored geometry, so a panel has to be drawn before a point on it can be
 * resolved.
 */
#include "desktop/panels/PanelPainter.h"

#include "library/icons/BuiltinIcons.h"

#include <QFontMetrics>

namespace kyr::panels {

namespace {

constexpr int TextIndent = 12;     // the bullet's column
constexpr int RightMargin = 24;    // room for the scroll arrows
constexpr int RowRightMargin = 12; // a row's rectangle stops where the arrows begin
constexpr int RowSpacing = 2;
constexpr int BulletHeight = 8;
constexpr int BuiltinBulletSize = 8;
constexpr int ArrowWidth = 12;
constexpr int ArrowHeight = 16;
constexpr int TitleWeight = 600;
// A box this tall lets boundingRect report the full height of word-wrapped text instead of
// clipping it to one line.
constexpr int MaxTextHeight = 4096;

// The names and icons arrays run in parallel with PanelPictures::calendar and tasks, in the order
// markerIndex returns.
const char *const CalendarBulletNames[] = {"Appointments_Bullet_Free", "Appointments_Bullet_Tentative",
                                           "Appointments_Bullet_Busy", "Appointments_Bullet_Out_of_Office"};
const int CalendarBulletIcons[] = {builtin::BulletFree, builtin::BulletTentative, builtin::BulletBusy,
                                   builtin::BulletOutOfOffice};
const char *const TaskBulletNames[] = {"Tasks_Bullet_High", "Tasks_Bullet_Normal", "Tasks_Bullet_Low"};
const int TaskBulletIcons[] = {builtin::TaskHigh, builtin::TaskNormal, builtin::TaskLow};

// Thresholds run from heaviest down, so the title's 600 maps to DemiBold and anything below it
// maps to Normal.
QFont::Weight qtWeight(int weight)
{
    if (weight >= FontTriple::WeightHeavy)
        return QFont::Black;
    if (weight >= FontTriple::WeightBold)
        return QFont::Bold;
    if (weight >= TitleWeight)
        return QFont::DemiBold;
    return QFont::Normal;
}

// Height 0 takes the default font's pixel size, and a negative height counts by its magnitude. The
// result is never below 1 pixel. A positive width sets the stretch as a percentage of the average
// character width: width 6 with an average of 8 gives 75. A weight of 0 keeps the default font's
// weight.
QFont fontOf(const FontTriple &font, const QFont &defaultFont, int extraHeight, int weight)
{
    QFont qfont(defaultFont);
    const int height = font.height != 0 ? std::abs(font.height) : QFontInfo(defaultFont).pixelSize();
    qfont.setPixelSize(qMax(1, height + extraHeight));
    if (weight != 0)
        qfont.setWeight(qtWeight(weight));
    if (font.width > 0) {
        const int average = QFontMetrics(qfont).averageCharWidth();
        if (average > 0)
            qfont.setStretch(std::clamp(font.width * 100 / average, 1, 4000));
    }
    return qfont;
}

// The item's own colour wins, then the page's, then the system's; each channel is cut to its low
// byte.
QColor colorOf(const ColorTriple &own, const ColorTriple &page, const QColor &system)
{
    const ColorTriple &chosen = own.isDefault() ? page : own;
    if (chosen.isDefault())
        return system;
    return QColor(chosen.red & 0xff, chosen.green & 0xff, chosen.blue & 0xff);
}

// Calendar markers '1' to '4' map to 0 to 3, so '3' gives 2, busy. Task markers '%', '^' and '}'
// map to high, normal and low. Any other marker, the null QChar included, gives -1.
int markerIndex(PanelKind kind, QChar marker)
{
    if (kind == PanelKind::Calendar) {
        const int n = marker.unicode() - u'1';
        return n >= 0 && n < 4 ? n : -1;
    }
    switch (marker.unicode()) {
    case u'%':
        return 0;
    case u'^':
        return 1;
    case u'}':
        return 2;
    default:
        return -1;
    }
}

QImage orBuiltin(QImage image, int icon, int size)
{
    return image.isNull() ? builtinIcon(icon, size) : image;
}

struct RowText
{
    QString text;
    QImage bullet;
    bool placeholder = false;
};

// Placeholder rows keep all their text and get no bullet. Other rows drop their first character,
// the marker. An empty row yields empty text and a null bullet.
RowText rowText(const PanelState &state, const PanelPictures &pictures, const PanelRow &row)
{
    if (row.id == PlaceholderId)
        return {row.text, {}, true};
    const QChar marker = row.text.isEmpty() ? QChar() : row.text.front();
    return {row.text.mid(1), pictures.bullet(state.kind(), marker), false};
}

} // namespace

PanelPictures PanelPictures::builtIn()
{
    // An empty theme folder never calls the loader, so every picture comes from the built-in
    // icons.
    return load(QString(), QString(), [](const QString &) { return QImage(); });
}

PanelPictures PanelPictures::load(const QString &themeFolder, const QString &extension,
                                  const std::function<QImage(const QString &path)> &load)
{
    const auto picture = [&](const char *name) {
        return themeFolder.isEmpty()
                   ? QImage()
                   : load(themeFolder + QStringLiteral("/Images/") + QLatin1String(name) + extension);
    };
    PanelPictures pictures;
    for (size_t i = 0; i < pictures.calendar.size(); ++i)
        pictures.calendar[i] =
            orBuiltin(picture(CalendarBulletNames[i]), CalendarBulletIcons[i], BuiltinBulletSize);
    for (size_t i = 0; i < pictures.tasks.size(); ++i)
        pictures.tasks[i] = orBuiltin(picture(TaskBulletNames[i]), TaskBulletIcons[i], BuiltinBulletSize);
    // Both arrows fall back to built-in icons sized to ArrowWidth.
    pictures.scrollUp = orBuiltin(picture("ScrollUp"), builtin::ScrollUp, ArrowWidth);
    pictures.scrollDown = orBuiltin(picture("ScrollDown"), builtin::ScrollDown, ArrowWidth);
    return pictures;
}

QImage PanelPictures::bullet(PanelKind kind, QChar marker) const
{
    const int index = markerIndex(kind, marker);
    if (index < 0)
        return {};
    // markerIndex keeps index within each array's bounds.
    return kind == PanelKind::Calendar ? calendar[size_t(index)] : tasks[size_t(index)];
}

PanelStyle PanelStyle::from(const PanelLayout &panel, const ColorTriple &pageText, const QColor &systemText,
                            const QFont &defaultFont)
{
    PanelStyle style;
    style.left = panel.left;
    style.top = panel.top;
    style.width = panel.width;
    // A row count outside 0 to MaxRows is clamped; 0 later makes drawPanel draw nothing.
    style.visibleRows = qBound(0, panel.rows, PanelLayout::MaxRows);
    style.color = colorOf(panel.color, pageText, systemText);
    style.font = fontOf(panel.font, defaultFont, 0, panel.font.weight);
    // The title ignores the panel's own weight: it is one pixel taller and always at TitleWeight.
    style.titleFont = fontOf(panel.font, defaultFont, 1, TitleWeight);
    return style;
}

bool drawPanel(QPainter &painter, PanelState &state, const PanelStyle &style, const PanelPictures &pictures,
               const QRect &paintRect)
{
    // Returning here leaves the previous geometry in place.
    if (!state.hasRows() || style.visibleRows <= 0)
        return false;
    // rowsShown must run before firstVisible, because it may reset the scroll position when every
    // row fits.
    const int shown = state.rowsShown(style.visibleRows);
    const int first = state.firstVisible();
    const PanelGeometry &last = state.geometry();
    // The first drawing is never skipped, because only geometry that has been laid out is tested
    // against paintRect.
    if (last.laidOut && !last.area.intersects(paintRect))
        return false;

    PanelGeometry geometry;
    geometry.laidOut = true;
    painter.save();
    painter.setPen(style.color);

    // Title: the category filter; its left half opens the category menu.
    painter.setFont(style.titleFont);
    const QFontMetrics titleMetrics(style.titleFont);
    const QRect titleText = titleMetrics.boundingRect(state.category());
    const int titleBottom = style.top + titleMetrics.height();
    painter.drawText(
        QRect(style.left, style.top, qMax(titleText.width(), style.width), titleMetrics.height()),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, state.category());
    // Only the left half is the tappable title: with left 10 and width 200 it spans x 10 to 109.
    geometry.title =
        QRect(QPoint(style.left, style.top), QPoint(style.left + style.width / 2 - 1, titleBottom - 1));

    painter.fillRect(QRect(style.left, titleBottom, style.width, 1), style.color);

    painter.setFont(style.font);
    const QFontMetrics metrics(style.font);
    int rowTop = titleBottom + 1 + RowSpacing;
    for (int i = 0; i < shown; ++i) {
        const int index = first + i;
        const PanelRow &row = state.rows()[size_t(index)];
        const RowText text = rowText(state, pictures, row);
        // A placeholder row uses the full width with no indent. A real row starts after the bullet
        // column and stops RightMargin short, leaving room for the arrows.
        const int textLeft = text.placeholder ? style.left : style.left + TextIndent;
        const int textRight =
            text.placeholder ? style.left + style.width : style.left + style.width - RightMargin;
        const QRect box(textLeft, rowTop, qMax(1, textRight - textLeft), MaxTextHeight);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        const QRect measured = metrics.boundingRect(box, flags, text.text);
        // A row is at least one line high even when its text is empty.
        const int rowBottom = rowTop + qMax(measured.height(), metrics.height());
        if (!text.bullet.isNull())
            painter.drawImage(QPoint(style.left, rowTop + (metrics.height() - BulletHeight) / 2 + 1),
                              text.bullet);
        painter.drawText(QRect(textLeft, rowTop, box.width(), rowBottom - rowTop), flags, text.text);
        // Row rectangles take in the spacing below them, so consecutive rows tile with no gap
        // between them. With left 10 and width 200 a row ends at x 197, and the arrow fills x 198
        // to 209.
        const QRect rect(QPoint(style.left, rowTop),
                         QPoint(style.left + style.width - RowRightMargin - 1, rowBottom + RowSpacing - 1));
        geometry.rows.push_back({rect, index, row.id});
        rowTop = rowBottom + RowSpacing;
    }

    // Arrows at the right end of the first and last rows shown, when there is more to see that way.
    const int loaded = int(state.rows().size());
    // Arrows appear only when more rows are loaded than fit. The up arrow sits at the top of the
    // first row shown, the down arrow at the bottom of the last.
    if (loaded > style.visibleRows && !geometry.rows.empty()) {
        const QRect &top = geometry.rows.front().rect;
        const QRect &bottom = geometry.rows.back().rect;
        if (first > 0) {
            geometry.scrollUp = QRect(top.right() + 1, top.top(), ArrowWidth, ArrowHeight);
            painter.drawImage(geometry.scrollUp->topLeft(), pictures.scrollUp);
        }
        if (first + shown < loaded) {
            geometry.scrollDown =
                QRect(bottom.right() + 1, bottom.bottom() + 1 - ArrowHeight, ArrowWidth, ArrowHeight);
            painter.drawImage(geometry.scrollDown->topLeft(), pictures.scrollDown);
        }
    }
    painter.restore();

    // The next paint tests this area against its paint rectangle to decide whether to draw again.
    const int areaBottom = geometry.rows.empty() ? titleBottom + 1 : geometry.rows.back().rect.bottom();
    geometry.area = QRect(QPoint(style.left, style.top), QPoint(style.left + style.width - 1, areaBottom));
    state.setGeometry(std::move(geometry));
    return true;
}

} // namespace kyr::panels
