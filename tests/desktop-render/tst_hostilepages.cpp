// Pages, slot files and Menu styles holding the most hostile numbers a file can carry, read and drawn in
// full: composing, laying out captions and painting the Menu must stay within defined arithmetic (the test
// build stops on any signed overflow), and what the readers hand on must lie in the ranges drawing uses.
#include "common/TextWriter.h"
#include "common/config/DesktopConfig.h"
#include "desktop/model/DesktopModel.h"
#include "desktop/model/PageLayout.h"
#include "desktop/model/SlotFile.h"
#include "desktop/render/DesktopComposer.h"
#include "desktop/shell/MenuPopup.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <climits>

using namespace kyr;

// Fills a page theme, slot files, a Menu style and a defaults file with extreme integers, then
// checks that the readers bring each font, edge and panel place into the limits named by
// FontTriple and MaxCoordinate, and that composing, laying out and grabbing the Menu still give an
// image. HostilePage owns a temporary theme and a composer, and its draw() starts the model,
// composes the frame whole and in part, and lays out every slot. layoutText, slotText and
// menuStyleText write the raw files through TextWriter and pageLayoutText, and inFontRange and
// inCoordinateRange judge what comes back. The two metatype declarations let SlotEdges and
// FontTriple be QTest data columns.
Q_DECLARE_METATYPE(SlotEdges)
Q_DECLARE_METATYPE(FontTriple)

namespace {

// Frame size for every draw; Width is also the screen width the render settings are made for.
constexpr int Width = 240;
constexpr int Height = 300;
// Pixels that differ from this colour count as ink in clampedCaptionStillDraws.
const QColor Background(20, 40, 60);

// One slot of every kind that draws, each with a target that picks another way of drawing it.
struct KindAndTarget
{
    int kind;
    const char *target;
};
// Slot i + 1 of a layout gets Kinds[i], so a page uses slots 1 to 8; the same target appears under
// two kinds to reach two ways of drawing it.
constexpr KindAndTarget Kinds[] = {
    {SlotKindLargeIcon, "/usr/bin/true"},    {SlotKindSmallIcon, "@clock"},
    {SlotKindCustomImage, "/home/u/a.txt"},  {SlotKindText, "#date"},
    {SlotKindOverlay, "overlay image 1"},    {SlotKindLargeIcon, "virtual page 2"},
    {SlotKindCustomImage, "virtual page 2"}, {SlotKindCustomImage, "/"},
};
constexpr int KindCount = int(std::size(Kinds));

// RGB32 has no alpha channel, so the fill is opaque and a later pixel comparison against the same
// colour is exact.
QImage solid(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Height and width may be negative down to -MaxPixels, keeping a stored sign, while weight has no
// negative range; both ends are inclusive.
bool inFontRange(const FontTriple &font)
{
    const auto inPixels = [](int value) {
        return value >= -FontTriple::MaxPixels && value <= FontTriple::MaxPixels;
    };
    return inPixels(font.height) && inPixels(font.width) && font.weight >= 0 &&
           font.weight <= FontTriple::MaxWeight;
}

// Every edge must lie in the inclusive range from -MaxCoordinate to MaxCoordinate.
bool inCoordinateRange(const SlotEdges &edges)
{
    for (const int edge : {edges.top, edges.left, edges.right, edges.bottom}) {
        if (edge < -MaxCoordinate || edge > MaxCoordinate)
            return false;
    }
    return true;
}

// A theme of one page in a temporary folder, with small pictures for custom images, overlays and page
// links, drawn by a composer for a 240-pixel screen.
class HostilePage
{
public:
    // m_dir is declared before m_theme, so the temporary folder exists and has a path when m_theme
    // is built from it.
    HostilePage() : m_theme(m_dir.path() + QStringLiteral("/Themes/Test"))
    {
        QDir().mkpath(m_theme + QStringLiteral("/Images"));
        const QImage picture = solid(12, 9, Qt::red);
        // One 12 by 9 red picture under several names gives custom images, the overlay and the
        // page link something to load.
        for (const char *name : {"a.png", "Images/OImage1.png", "Images/VPage2.png", "Images/FolderIcon.png"})
            picture.save(m_theme + u'/' + QLatin1String(name), "PNG");
        RenderSettings settings = RenderSettings::forScreenWidth(Width);
        settings.themeFolder = m_theme;
        settings.defaultFace = QStringLiteral("DejaVu Sans");
        m_composer.setSettings(settings);
        // The background is the colour that ink is counted against.
        m_composer.setBackground(solid(Width, Height, Background));
        RenderHooks hooks;
        // Each caption is lengthened by a fixed suffix before layout, so the expanded text is
        // longer than the stored one.
        hooks.expandCaption = [](const QString &caption, int) { return caption + QStringLiteral(" 12/31"); };
        m_composer.setHooks(hooks);
    }

    const QString &theme() const { return m_theme; }
    DesktopModel &model() { return m_model; }
    DesktopComposer &composer() { return m_composer; }

    // Writes the page's files as raw text, so that only the readers stand between them and the drawing.
    bool writeLayout(const QString &text) { return writeTextFile(pageLayoutPath(m_theme, 1), text); }
    // Slot n's file is found through slotFilePath, the same path the test later reads back with
    // readSlotFile.
    bool writeSlot(int n, const QString &text) { return writeTextFile(slotFilePath(m_theme, n), text); }

    // Starts the model on the page and composes it whole, then again in part, on a layer; every slot's
    // area is laid out as an invalidation would.
    QImage draw(int layer)
    {
        m_composer.clearCaches();
        m_model.start(m_theme);
        m_model.setLayer(layer);
        QImage frame = solid(Width, Height, Qt::black);
        m_composer.compose(frame, frame.rect(), m_model);
        // A second, partial compose of a 40 by 40 area with a different draw state takes the
        // clipped path over the already drawn frame.
        m_composer.compose(frame, QRect(100, 100, 40, 40), m_model, DrawState{1, true});
        for (int n = SlotTable::FirstSlot; n <= SlotTable::LastSlot; ++n)
            (void)m_composer.slotArea(n, m_model);
        return frame;
    }

private:
    QTemporaryDir m_dir;
    QString m_theme;
    // m_model and m_composer come after m_dir, so they are destroyed before the temporary folder
    // is removed.
    DesktopModel m_model;
    DesktopComposer m_composer;
};

// The numbers are qint64 so a file can hold values that no int can; in the marker they stand for
// height, width, weight, alignment and a reserved value.
QString slotText(const QString &caption, const QString &target, std::initializer_list<qint64> line2,
                 std::initializer_list<qint64> marker)
{
    TextWriter writer;
    writer.line(caption).numberLine(line2).text(target).text(SlotMarker).numbers(marker);
    return writer.content();
}

// A layout whose slots 1 to KindCount have the given edges and the kinds above, and whose page font, panel
// places and Menu button take the given numbers; the layout's own writer puts each number in its place.
QString layoutText(const SlotEdges &edges, const FontTriple &pageFont, int anywhere)
{
    PageLayout layout;
    for (int i = 0; i < KindCount; ++i)
        layout.slotTable.set(i + 1, edges, Kinds[i].kind);
    layout.font = pageFont;
    // With anywhere at INT_MIN, the calendar's place and width are out of range; the slot test
    // expects them to read back as -MaxCoordinate and 0.
    layout.calendar = {anywhere, anywhere, anywhere, 3, {}, pageFont, 0};
    // The tasks panel copies the calendar, hostile font and all.
    layout.tasks = layout.calendar;
    layout.menuButton = {anywhere, anywhere, anywhere, anywhere};
    return pageLayoutText(layout);
}

// The style's first line lists width before height, unlike FontTriple's order, so each reader is
// checked against its own file layout.
QString menuStyleText(const FontTriple &font, int colour)
{
    TextWriter writer;
    writer.numberLine({font.width, font.height, font.weight, colour})
        .numberLine({colour, colour, colour, colour})
        .numberLine({colour, colour, colour, colour})
        .numberLine({colour, 0, colour, colour});
    return writer.content();
}

// The Menu drawn in a style and a default font read from files.
QImage drawMenu(const QString &folder, const FontTriple &styleFont, const FontTriple &defaultFont, int colour)
{
    const QString stylePath = folder + QStringLiteral("/menu.dat");
    const QString defaultsPath = folder + QStringLiteral("/defaults.dat");
    TextWriter defaults;
    // The defaults file keeps yet another order: height, then weight, then width, after a leading
    // zero.
    defaults.numberLine({0, defaultFont.height, defaultFont.weight, defaultFont.width, 0, 0, 1})
        .text(u"DejaVu Sans");
    // A failed write gives a null image, which the calling test treats as a failure.
    if (!writeTextFile(stylePath, menuStyleText(styleFont, colour)) || !defaults.save(defaultsPath))
        return {};
    MenuStyle style = MenuStyle::read(stylePath);
    // Colour defaults are applied to the style before the look is built.
    style.applyColourDefaults();
    const DefaultsSettings settings = DefaultsSettings::read(defaultsPath);
    // An out-of-range font also returns a null image, so the Menu tests fail on a reader's range
    // as well as on drawing.
    if (!inFontRange(style.font) || !inFontRange(settings.defaultFont()))
        return {};
    const MenuPopupLook look =
        MenuPopupLook::from(style, settings.defaultFont(), settings.faceName, Qt::black, 16, 12);
    QImage icon = solid(16, 16, Qt::green);
    // One entry with an icon and one longer entry without, holding an ampersand, so both kinds of
    // row are laid out.
    MenuPopup popup({{QStringLiteral("Notes"), icon}, {QStringLiteral("A much longer entry &name"), {}}},
                    look);
    // The size hint is bounded to the screen, which is why the Menu test can require a height of
    // at most Height.
    popup.resize(popup.sizeHint().boundedTo(QSize(Width, Height)));
    return popup.grab().toImage();
}

} // namespace

class HostilePagesTest : public QObject
{
    Q_OBJECT

private slots:
    // Every reader of a font brings it into the same ranges, keeping 0 (the default) and a height's sign.
    void readersClampFonts_data()
    {
        QTest::addColumn<FontTriple>("stored");
        QTest::addColumn<FontTriple>("read");
        QTest::newRow("defaults") << FontTriple{0, 0, 0} << FontTriple{0, 0, 0};
        QTest::newRow("in range") << FontTriple{-12, 7, 700} << FontTriple{-12, 7, 700};
        QTest::newRow("at the limits") << FontTriple{256, -256, 1000} << FontTriple{256, -256, 1000};
        // INT_MIN takes height and width to the negative pixel limit but weight to 0, since weight
        // has no negative range.
        QTest::newRow("-2^31") << FontTriple{INT_MIN, INT_MIN, INT_MIN} << FontTriple{-256, -256, 0};
        // INT_MAX takes each value to its upper limit.
        QTest::newRow("2^31-1") << FontTriple{INT_MAX, INT_MAX, INT_MAX} << FontTriple{256, 256, 1000};
    }

    void readersClampFonts()
    {
        QFETCH(FontTriple, stored);
        QFETCH(FontTriple, read);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file"));

        // The font sits in the marker's first three numbers; alignment and the reserved value are
        // zero.
        QVERIFY(writeTextFile(path, slotText(QStringLiteral("c"), QStringLiteral("t"), {0, 0, 0, 0, 0},
                                             {stored.height, stored.width, stored.weight, 0, 0})));
        // The read result is dereferenced without a check, so an unreadable slot file would end
        // the test rather than fail it.
        QCOMPARE(readSlotFile(path)->font, read);

        PageLayout layout;
        layout.font = stored;
        // The calendar panel's font goes through the same reader as the page font and must come
        // out the same.
        layout.calendar.font = stored;
        QVERIFY(writeTextFile(path, pageLayoutText(layout)));
        PageLayout again;
        QVERIFY(readPageLayout(path, again));
        QCOMPARE(again.font, read);
        QCOMPARE(again.calendar.font, read);

        QVERIFY(writeTextFile(path, menuStyleText(stored, 0)));
        QCOMPARE(MenuStyle::read(path).font, read);

        TextWriter defaults;
        // The final number is 0 here, where drawMenu writes 1, and the face line is left out.
        defaults.numberLine({0, stored.height, stored.weight, stored.width, 0, 0, 0});
        QVERIFY(defaults.save(path));
        QCOMPARE(DefaultsSettings::read(path).defaultFont(), read);
    }

    void hostileSlotsAreReadInRangeAndDrawn_data()
    {
        QTest::addColumn<SlotEdges>("edges");
        QTest::addColumn<QList<qint64>>("marker"); // height, width, weight, alignment, reserved
        QTest::addColumn<FontTriple>("pageFont");
        QTest::addColumn<int>("layer");

        const SlotEdges onScreen{10, 10, 42, 42};
        const FontTriple none;
        const QList<qint64> plain{0, 0, 0, 0, 0};
        QTest::newRow("font height -2^31") << onScreen << QList<qint64>{INT_MIN, 0, 0, 1, 0} << none << 0;
        QTest::newRow("font width 2^31-1") << onScreen << QList<qint64>{12, INT_MAX, 700, 2, 0} << none << 0;
        // Values of eleven digits cannot fit in 32 bits, and alignment and the reserved value are
        // pushed to the int limits too.
        QTest::newRow("font beyond 32 bits")
            << onScreen << QList<qint64>{-99999999999LL, 99999999999LL, -99999999999LL, INT_MIN, INT_MAX}
            << none << 0;
        QTest::newRow("page font -2^31") << onScreen << plain << FontTriple{INT_MIN, INT_MIN, INT_MIN} << 0;
        QTest::newRow("page font 2^31-1") << onScreen << plain << FontTriple{INT_MAX, INT_MAX, INT_MAX} << 0;
        QTest::newRow("edges 2^31-1") << SlotEdges{INT_MAX, INT_MAX, INT_MAX, INT_MAX} << plain << none << 0;
        QTest::newRow("edges -2^31") << SlotEdges{INT_MIN, INT_MIN, INT_MIN, INT_MIN} << plain << none << 0;
        QTest::newRow("edges crossed") << SlotEdges{INT_MAX, INT_MIN, INT_MIN, INT_MAX}
                                       << QList<qint64>{INT_MIN, INT_MAX, 900, 1, 0} << none << 0;
        // Layer 3 is both the layer draw() selects and the fifth number of every slot's second
        // line.
        QTest::newRow("edges reaching in") << SlotEdges{INT_MIN, INT_MIN, INT_MAX, INT_MAX}
                                           << QList<qint64>{-40, 40, 400, 1, 0} << none << 3;
        QTest::newRow("edges at the range's ends")
            << SlotEdges{-MaxCoordinate, MaxCoordinate - 1, MaxCoordinate, -MaxCoordinate + 1}
            << QList<qint64>{FontTriple::MaxPixels, FontTriple::MaxPixels, 0, 0, 0} << none << 0;
    }

    void hostileSlotsAreReadInRangeAndDrawn()
    {
        QFETCH(SlotEdges, edges);
        QFETCH(QList<qint64>, marker);
        QFETCH(FontTriple, pageFont);
        QFETCH(int, layer);

        HostilePage page;
        // INT_MIN goes to every calendar, tasks and Menu button number as well.
        QVERIFY(page.writeLayout(layoutText(edges, pageFont, INT_MIN)));
        for (int i = 0; i < KindCount; ++i) {
            const QString text =
                slotText(QStringLiteral("Hostile caption"), QString::fromLatin1(Kinds[i].target),
                         {255, 255, 255, 0, layer}, {marker[0], marker[1], marker[2], marker[3], marker[4]});
            QVERIFY(page.writeSlot(i + 1, text));
            const std::optional<SlotRecord> read = readSlotFile(slotFilePath(page.theme(), i + 1));
            QVERIFY(read);
            QVERIFY(inFontRange(read->font));
        }

        const QImage frame = page.draw(layer);
        QVERIFY(!frame.isNull());
        const PageLayout &layout = page.model().layout();
        QVERIFY(inFontRange(layout.font));
        QVERIFY(inFontRange(layout.calendar.font));
        QCOMPARE(layout.calendar.top, -MaxCoordinate);
        // An INT_MIN top reads as -MaxCoordinate, and an INT_MIN width reads as 0 rather than a
        // negative size.
        QCOMPARE(layout.calendar.width, 0);
        QVERIFY(inCoordinateRange(layout.menuButton));
        for (int i = 0; i < KindCount; ++i)
            QVERIFY(page.model().slotTable().isUsed(i + 1)); // a used slot stays used
        // Slot 1 keeps its kind whatever edges it was given.
        QCOMPARE(layout.slotTable.kind(1), int(SlotKindLargeIcon));
    }

    // The clamped font still draws: a caption in the largest font grows its slot and covers much of the
    // screen.
    void clampedCaptionStillDraws()
    {
        HostilePage page;
        PageLayout layout;
        layout.slotTable.set(1, {2, 2, 3, 3}, SlotKindText);
        QVERIFY(page.writeLayout(pageLayoutText(layout)));
        QVERIFY(page.writeSlot(
            1, slotText(QStringLiteral("W"), QString(), {255, 255, 255, 0, 0}, {INT_MIN, 0, 0, 0, 0})));
        const QImage frame = page.draw(0);
        const SlotEdges grown = page.model().slotTable().edges(1);
        // The one-pixel slot must have grown, with a height above half of MaxPixels, to hold the
        // caption.
        QVERIFY(grown.bottom - grown.top > FontTriple::MaxPixels / 2);
        int ink = 0;
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x)
                ink += frame.pixelColor(x, y).rgb() != Background.rgb() ? 1 : 0;
        }
        // For a 240 by 300 frame, more than 3600 pixels, one in twenty, must differ from the
        // background; the failure message shows the count.
        QVERIFY2(ink > Width * Height / 20, qPrintable(QString::number(ink)));
    }

    void hostileMenuStylesAreDrawn_data()
    {
        QTest::addColumn<FontTriple>("styleFont");
        QTest::addColumn<FontTriple>("defaultFont");
        QTest::addColumn<int>("colour");

        const FontTriple none;
        QTest::newRow("style height -2^31") << FontTriple{INT_MIN, 0, 0} << none << 0;
        // A colour of -1 runs through every colour slot of the style.
        QTest::newRow("style width 2^31-1") << FontTriple{12, INT_MAX, 0} << none << -1;
        QTest::newRow("style all -2^31") << FontTriple{INT_MIN, INT_MIN, INT_MIN} << none << INT_MIN;
        QTest::newRow("style all 2^31-1") << FontTriple{INT_MAX, INT_MAX, INT_MAX} << none << INT_MAX;
        QTest::newRow("defaults -2^31") << none << FontTriple{INT_MIN, INT_MIN, INT_MIN} << 255;
        QTest::newRow("defaults 2^31-1") << none << FontTriple{INT_MAX, INT_MAX, INT_MAX} << 1;
    }

    void hostileMenuStylesAreDrawn()
    {
        QFETCH(FontTriple, styleFont);
        QFETCH(FontTriple, defaultFont);
        QFETCH(int, colour);
        QTemporaryDir dir;
        const QImage menu = drawMenu(dir.path(), styleFont, defaultFont, colour);
        QVERIFY(!menu.isNull());
        QVERIFY(menu.height() <= Height);
    }

    // Pages made of numbers picked from the edges of every range, with a fixed seed so that a failure
    // comes back the same.
    void randomHostilePagesAreDrawn()
    {
        // Numbers at the ends of 16-bit and 32-bit ranges, zero and one each side of it, and the
        // screen width and the last column.
        constexpr qint64 Edges[] = {0,     1,      -1,    12,      239,     240,         32767,      -32767,
                                    32768, -32768, 65535, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1};
        // Fixed seed, so every run builds the same sixteen pages.
        QRandomGenerator random(20261216);
        const auto pick = [&]() -> int {
            // One pick in four is a whole random 32-bit word; the rest come from Edges.
            if (random.bounded(4) == 0)
                return int(random.generate());
            return int(Edges[random.bounded(int(std::size(Edges)))]);
        };
        constexpr int Pages = 16;
        for (int round = 0; round < Pages; ++round) {
            HostilePage page;
            PageLayout layout;
            for (int i = 0; i < KindCount; ++i)
                layout.slotTable.set(i + 1, {pick(), pick(), pick(), pick()}, Kinds[i].kind);
            layout.font = {pick(), pick(), pick()};
            layout.textColor = {pick(), pick(), pick()};
            QVERIFY(page.writeLayout(pageLayoutText(layout)));
            for (int i = 0; i < KindCount; ++i) {
                const QString text =
                    slotText(QStringLiteral("Random &caption"), QString::fromLatin1(Kinds[i].target),
                             {pick(), pick(), pick(), pick(), random.bounded(2) ? 0 : pick()},
                             {pick(), pick(), pick(), pick(), pick()});
                QVERIFY(page.writeSlot(i + 1, text));
            }
            QVERIFY(!page.draw(0).isNull());
            QVERIFY(inFontRange(page.model().layout().font));
            for (int i = 0; i < KindCount; ++i) {
                // Each slot file is read again after the page is drawn and must still give a font
                // in range.
                const std::optional<SlotRecord> read = readSlotFile(slotFilePath(page.theme(), i + 1));
                QVERIFY(read && inFontRange(read->font));
            }
            QTemporaryDir dir;
            // The Menu is drawn each round with random style and default fonts and colour.
            QVERIFY(
                !drawMenu(dir.path(), {pick(), pick(), pick()}, {pick(), pick(), pick()}, pick()).isNull());
        }
    }
};

KYR_TEST_MAIN(HostilePagesTest)
#include "tst_hostilepages.moc"
