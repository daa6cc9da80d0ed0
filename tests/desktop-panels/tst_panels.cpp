// The calendar and tasks panels drawn headless: title, rule, rows with bullets, scroll arrows, and what a
// point on them means, checked by pixels and geometry.
#include "desktop/panels/PanelModel.h"
#include "desktop/panels/PanelPainter.h"
#include "tests/support/TestMain.h"

#include <QPainter>

using namespace kyr;
using namespace kyr::panels;

namespace {

// The background differs from the ink and from the theme colour, so inked counts only what the
// panel drew.
const QColor Background(10, 20, 30);
const QColor Ink(250, 240, 20);
const QColor ThemeRed(255, 0, 0);
constexpr int Left = 20;
constexpr int Top = 30;
constexpr int Width = 200;

// A fixed family and pixel size make the line heights that the tests read from QFontMetrics match
// the font the panel draws with.
QFont defaultFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

// The expected rule colour is Ink, so the layout colour set here takes effect ahead of the empty
// page colour and the black fallback.
PanelStyle style(int rows)
{
    PanelLayout layout;
    layout.left = Left;
    layout.top = Top;
    layout.width = Width;
    layout.rows = rows;
    layout.color = ColorTriple{Ink.red(), Ink.green(), Ink.blue()};
    return PanelStyle::from(layout, ColorTriple{}, Qt::black, defaultFont());
}

// Each row's text starts with a marker character that chooses the bullet, followed by "Row i"; ids
// count up from firstId, so the third row of rows(3, u'^', 200) has id 202.
std::vector<PanelRow> rows(int count, QChar marker = u'3', int32_t firstId = 100)
{
    std::vector<PanelRow> list;
    for (int i = 0; i < count; ++i)
        list.push_back({marker + QStringLiteral("Row %1").arg(i), firstId + i});
    return list;
}

QImage canvas()
{
    QImage image(260, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Background);
    return image;
}

// The painter is destroyed when this returns, so painting is finished before the test reads
// pixels.
bool draw(QImage &image, PanelState &state, const PanelStyle &panelStyle,
          const PanelPictures &pictures = PanelPictures::builtIn())
{
    QPainter painter(&image);
    return drawPanel(painter, state, panelStyle, pictures, image.rect());
}

// Pixels in rect that differ from the background.
int inked(const QImage &image, const QRect &rect)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += image.pixelColor(x, y) != Background ? 1 : 0;
    }
    return count;
}

QRect bulletRect(const RowPlace &row)
{
    // The bullet box is the row's left 10 pixels; the tests look for row text from Left + 12.
    return QRect(Left, row.rect.top(), 10, 14);
}

} // namespace

class TestPanels : public QObject
{
    Q_OBJECT

private slots:
    void titleRuleAndRows()
    {
        PanelState state(PanelKind::Calendar, QStringLiteral("All Categories"));
        state.setRows(rows(3));
        QImage image = canvas();
        QVERIFY(draw(image, state, style(5)));
        const PanelGeometry &geometry = state.geometry();
        QVERIFY(geometry.laidOut);
        QCOMPARE(geometry.title.left(), Left);
        // The title takes the left half of the panel width.
        QCOMPARE(geometry.title.width(), Width / 2);
        QVERIFY(inked(image, geometry.title) > 20); // the title text
        // The rule lies one pixel below the title; the pixels at Left - 1 and Left + Width show
        // that it spans exactly the panel width.
        const int ruleY = geometry.title.bottom() + 1;
        for (int x = Left; x < Left + Width; ++x)
            QCOMPARE(image.pixelColor(x, ruleY), Ink);
        QCOMPARE(image.pixelColor(Left - 1, ruleY), Background);
        QCOMPARE(image.pixelColor(Left + Width, ruleY), Background);
        QCOMPARE(geometry.rows.size(), size_t(3));
        for (const RowPlace &row : geometry.rows) {
            QVERIFY(row.rect.top() > ruleY);
            QCOMPARE(row.rect.left(), Left);
            // Rows stop 12 pixels short of the right edge, the column where
            // scrollingTenRowsFourAtATime finds the arrows.
            QCOMPARE(row.rect.right(), Left + Width - 12 - 1);
            QVERIFY(inked(image, bulletRect(row)) > 4);                                          // the bullet
            QVERIFY(inked(image, QRect(Left + 12, row.rect.top(), 60, row.rect.height())) > 10); // its text
        }
        QVERIFY(!geometry.scrollUp && !geometry.scrollDown);
        // Three rows fit into five, so no arrows are placed and the panel area ends at the last
        // row.
        QCOMPARE(geometry.area.bottom(), geometry.rows.back().rect.bottom());
    }

    void placeholderIsDrawnWholeWithoutBullet()
    {
        PanelState state(PanelKind::Tasks, QStringLiteral("All Categories"));
        // A row with PlaceholderId is drawn in full: its first character is not used as a bullet
        // marker.
        state.setRows({{QStringLiteral("No active tasks"), PlaceholderId}});
        QImage image = canvas();
        QVERIFY(draw(image, state, style(4)));
        const RowPlace &row = state.geometry().rows.front();
        // The text itself begins at the panel's left edge, where a bullet would otherwise be.
        QVERIFY(inked(image, QRect(Left, row.rect.top(), 6, row.rect.height())) > 0);
        const PanelHit hit = state.hitTest(row.rect.topLeft() + QPoint(3, 3));
        QCOMPARE(hit.part, PanelHit::Part::Row);
        QCOMPARE(hit.id, PlaceholderId);
        // Tapping the placeholder hits the row but never marks it as completed.
        QVERIFY(!hit.completes);
    }

    void themeBulletsAndBuiltinFallbacks()
    {
        QImage red(8, 8, QImage::Format_ARGB32_Premultiplied);
        red.fill(ThemeRed);
        QStringList asked;
        const PanelPictures pictures =
            PanelPictures::load(QStringLiteral("/theme"), QStringLiteral(".png"), [&](const QString &path) {
                asked.append(path);
                return path == QStringLiteral("/theme/Images/Appointments_Bullet_Busy.png") ? red : QImage();
            });
        QVERIFY(asked.contains(QStringLiteral("/theme/Images/ScrollDown.png")));
        QVERIFY(asked.contains(QStringLiteral("/theme/Images/Tasks_Bullet_Low.png")));
        // In the calendar, the '3' marker takes the theme's busy bullet.
        QCOMPARE(pictures.bullet(PanelKind::Calendar, u'3'), red);
        QVERIFY(!pictures.bullet(PanelKind::Calendar, u'1').isNull());
        QVERIFY(!pictures.bullet(PanelKind::Tasks, u'}').isNull());
        // A marker character with no picture yields a null bullet.
        QVERIFY(pictures.bullet(PanelKind::Tasks, u'x').isNull());
        QVERIFY(!pictures.scrollUp.isNull() && !pictures.scrollDown.isNull());

        PanelState state(PanelKind::Calendar, QStringLiteral("All"));
        state.setRows(rows(1));
        QImage image = canvas();
        const PanelStyle panelStyle = style(3);
        QVERIFY(draw(image, state, panelStyle, pictures));
        const RowPlace &row = state.geometry().rows.front();
        // The 8-pixel bullet is centred in one text line, plus one pixel: with a line height of 14
        // that is row top + 3 + 1.
        const int bulletTop = row.rect.top() + (QFontMetrics(panelStyle.font).height() - 8) / 2 + 1;
        QCOMPARE(image.pixelColor(Left, bulletTop), ThemeRed);
        QCOMPARE(image.pixelColor(Left + 7, bulletTop + 7), ThemeRed);
        // The bullet's corners are red and the next pixel is background, so the image is drawn at
        // its own 8×8 size.
        QCOMPARE(image.pixelColor(Left + 8, bulletTop + 8), Background);
    }

    void scrollingTenRowsFourAtATime()
    {
        PanelState state(PanelKind::Calendar, QStringLiteral("All"));
        state.setRows(rows(10));
        QImage image = canvas();
        QVERIFY(draw(image, state, style(4)));
        PanelGeometry geometry = state.geometry();
        QCOMPARE(geometry.rows.size(), size_t(4));
        QCOMPARE(geometry.rows.front().id, 100);
        QVERIFY(!geometry.scrollUp);
        QVERIFY(geometry.scrollDown);
        QCOMPARE(geometry.scrollDown->left(), Left + Width - 12);
        QCOMPARE(geometry.scrollDown->bottom(), geometry.rows.back().rect.bottom());
        QVERIFY(inked(image, *geometry.scrollDown) > 4);
        QCOMPARE(state.hitTest(geometry.scrollDown->center()).part, PanelHit::Part::ScrollDown);

        // One scroll step moves by a single row: afterwards index 1 (id 101) is shown first.
        QVERIFY(state.scrollDown(4));
        image = canvas();
        QVERIFY(draw(image, state, style(4)));
        geometry = state.geometry();
        QCOMPARE(geometry.rows.front().index, 1);
        QCOMPARE(geometry.rows.front().id, 101);
        QVERIFY(geometry.scrollUp && geometry.scrollDown);
        QCOMPARE(geometry.scrollUp->top(), geometry.rows.front().rect.top());
        QVERIFY(inked(image, *geometry.scrollUp) > 4);
        QCOMPARE(state.hitTest(geometry.scrollUp->center()).part, PanelHit::Part::ScrollUp);

        for (int i = 0; i < 5; ++i)
            QVERIFY(state.scrollDown(4));
        // Six successful steps leave row index 6 first, showing rows 7 to 10; a seventh step fails
        // because nothing lies below.
        QVERIFY(!state.scrollDown(4)); // rows 7 to 10 shown: the end
        // The canvas is not refilled here; only the geometry from this draw is checked.
        QVERIFY(draw(image, state, style(4)));
        QVERIFY(!state.geometry().scrollDown);

        // Fewer rows than the panel shows: back to the top, no arrows.
        state.setRows(rows(3));
        QVERIFY(draw(image, state, style(4)));
        QCOMPARE(state.firstVisible(), 0);
        QVERIFY(!state.geometry().scrollUp && !state.geometry().scrollDown);
        QVERIFY(!state.scrollUp());
    }

    void longRowsWrap()
    {
        PanelState state(PanelKind::Calendar, QStringLiteral("All"));
        state.setRows({{QStringLiteral("3Short"), 1},
                       {QStringLiteral("3") + QStringLiteral("word ").repeated(30), 2},
                       {QStringLiteral("310:00-11:00\nTwo lines"), 3}});
        QImage image = canvas();
        QVERIFY(draw(image, state, style(5)));
        const auto &placed = state.geometry().rows;
        const int lineHeight = QFontMetrics(defaultFont()).height();
        // A single line takes the line height plus 2 pixels of padding.
        QCOMPARE(placed[0].rect.height(), lineHeight + 2);
        QVERIFY(placed[1].rect.height() >= 3 * lineHeight);
        // An explicit "\n" gives two lines plus the same 2 pixels.
        QCOMPARE(placed[2].rect.height(), 2 * lineHeight + 2);
        // Rows follow one another without a gap.
        QCOMPARE(placed[1].rect.top(), placed[0].rect.bottom() + 1);
        // Wrapped text stays left of the arrows' column.
        QCOMPARE(inked(image, QRect(Left + Width - 24, placed[1].rect.top(), 24, placed[1].rect.height())),
                 0);
    }

    void tapsActOnTheItemLastDrawn()
    {
        PanelState state(PanelKind::Tasks, QStringLiteral("All"));
        state.setRows(rows(3, u'^', 200));
        QImage image = canvas();
        // hitTest answers from the geometry of the last draw, and there has been none yet.
        QCOMPARE(state.hitTest(QPoint(Left + 1, Top + 1)).part, PanelHit::Part::None); // nothing drawn yet
        QVERIFY(draw(image, state, style(4)));
        const QRect third = state.geometry().rows[2].rect;
        // Fifteen pixels in is past the 10-pixel bullet, so this is a plain row hit; five pixels
        // in lands on the bullet and completes the item.
        PanelHit hit = state.hitTest(third.topLeft() + QPoint(15, 2));
        QCOMPARE(hit.part, PanelHit::Part::Row);
        QCOMPARE(hit.id, 202);
        QVERIFY(!hit.completes);
        QVERIFY(state.hitTest(third.topLeft() + QPoint(5, 2)).completes);
        QCOMPARE(state.hitTest(QPoint(Left + 2, Top + 2)).part, PanelHit::Part::Title);
        // The title covers only the left half, so a point to its right hits nothing.
        QCOMPARE(state.hitTest(QPoint(Left + Width / 2 + 5, Top + 2)).part, PanelHit::Part::None);

        // A reload reorders the rows: until the panel is drawn again a point names nothing, and then it
        // names the item now drawn there.
        std::vector<PanelRow> reloaded = rows(3, u'^', 200);
        std::swap(reloaded[0], reloaded[2]);
        state.setRows(reloaded);
        // setRows drops the old geometry, so the same point names nothing until the next draw.
        QCOMPARE(state.hitTest(third.topLeft() + QPoint(15, 2)).part, PanelHit::Part::None);
        QVERIFY(draw(image, state, style(4)));
        // After the swap, the row with id 200 is drawn third.
        QCOMPARE(state.hitTest(third.topLeft() + QPoint(15, 2)).id, 200);
    }

    void outsideThePaintRectangleNothingIsDrawn()
    {
        PanelState state(PanelKind::Calendar, QStringLiteral("All"));
        state.setRows(rows(2));
        QImage image = canvas();
        QVERIFY(draw(image, state, style(2)));
        QImage again = canvas();
        QPainter painter(&again);
        // The paint rectangle misses the panel, so drawPanel returns false and leaves every pixel
        // untouched.
        QVERIFY(!drawPanel(painter, state, style(2), PanelPictures::builtIn(), QRect(0, 300, 50, 50)));
        painter.end();
        QCOMPARE(inked(again, again.rect()), 0);
        // No rows or no visible rows: not drawn at all.
        PanelState empty(PanelKind::Tasks, QStringLiteral("All"));
        QVERIFY(!draw(again, empty, style(3)));
        // A style that shows zero rows draws nothing, just as an empty row list does.
        QVERIFY(!draw(again, state, style(0)));
    }

    void colorsAndFontsFromThePage()
    {
        PanelLayout layout;
        layout.color = ColorTriple{};
        layout.font = FontTriple{14, 0, 700};
        const QFont font = defaultFont();
        // An empty layout colour falls back to the page colour first, then to the given default.
        QCOMPARE(PanelStyle::from(layout, ColorTriple{1, 2, 3}, Qt::green, font).color, QColor(1, 2, 3));
        const PanelStyle fallback = PanelStyle::from(layout, ColorTriple{}, Qt::green, font);
        QCOMPARE(fallback.color, QColor(Qt::green));
        QCOMPARE(fallback.font.pixelSize(), 14);
        QCOMPARE(fallback.font.weight(), QFont::Bold);
        // The title is one pixel larger than the body font, 14 to 15 here, and demibold.
        QCOMPARE(fallback.titleFont.pixelSize(), 15);
        QCOMPARE(fallback.titleFont.weight(), QFont::DemiBold);
        layout.font = FontTriple{};
        // With an empty font triple, the base font's 12 pixels give a 13-pixel title.
        QCOMPARE(PanelStyle::from(layout, ColorTriple{}, Qt::green, font).titleFont.pixelSize(), 13);
    }

    void categoryMenuAndFilter()
    {
        const auto menu = categoryMenu(QStringLiteral("All Categories"),
                                       {QStringLiteral("Home"), QStringLiteral("Say \"hi\"")});
        QCOMPARE(menu.size(), size_t(3));
        QCOMPARE(menu[0].command, AllCategoriesCommand);
        // Categories follow the All Categories entry, numbered from FirstCategoryCommand in list
        // order.
        QCOMPARE(menu[2].command, FirstCategoryCommand + 1);
        QCOMPARE(categoryForCommand(menu, 60001), QStringLiteral("Say \"hi\""));
        // A command past the last category maps to no category.
        QVERIFY(!categoryForCommand(menu, 60002));

        PanelState state(PanelKind::Tasks, QStringLiteral("All Categories"));
        QVERIFY(!state.categoryFilter());
        // setCategory returns true only when the category changes, which is when a reload is
        // needed.
        QVERIFY(!state.setCategory(QStringLiteral("All Categories"))); // the one in use: no reload
        QVERIFY(state.setCategory(QStringLiteral("Home")));
        QCOMPARE(state.categoryFilter(), QStringLiteral("Home"));
        QVERIFY(state.setCategory(QString(60, u'c')));
        // Over-long names are cut to MaxCategoryChars.
        QCOMPARE(state.category().size(), MaxCategoryChars);
        QVERIFY(state.setCategory(QStringLiteral("All Categories")));
        // Choosing All Categories again clears the filter.
        QVERIFY(!state.categoryFilter());
    }

    void recordsAreReadWithinTheirFields()
    {
        KYR_TaskRecord records[2];
        std::fill_n(records[0].text, KYR_TASK_TEXT_UNITS, u'x'); // no terminator at all
        records[0].id = 7;
        std::fill_n(records[1].text, KYR_TASK_TEXT_UNITS, u'\0');
        records[1].text[0] = u'^';
        records[1].id = 8;
        const auto read = rowsFromRecords(records, 2);
        QCOMPARE(read.size(), size_t(2));
        // Text with no terminator is read to one unit short of the field, so a record never runs
        // past its own text.
        QCOMPARE(read[0].text.size(), KYR_TASK_TEXT_UNITS - 1);
        QCOMPARE(read[1].text, QStringLiteral("^"));
        KYR_AppointmentRecord twelve[12] = {};
        // Rows beyond MaxPanelRows are dropped, and a negative count reads none.
        QCOMPARE(rowsFromRecords(twelve, 12).size(), size_t(MaxPanelRows));
        QCOMPARE(rowsFromRecords(twelve, -1).size(), size_t(0));
    }
};

KYR_TEST_MAIN(TestPanels)
#include "tst_panels.moc"
