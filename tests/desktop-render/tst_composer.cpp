// Pixel checks on pages composed headless: which slots a layer shows, where pictures and captions go, how
// slots grow, where the panels fall in the drawing order, and that changes on disk are always drawn.
#include "desktop/model/DesktopModel.h"
#include "desktop/model/PageLayout.h"
#include "desktop/model/SlotFile.h"
#include "desktop/render/DesktopComposer.h"
#include "library/icons/BuiltinIcons.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace kyr;

namespace {

const QColor Background(20, 40, 60);
const QColor Red(220, 30, 30);
const QColor Blue(30, 30, 220);
const QColor Green(30, 200, 60);
const QColor TextWhite(255, 255, 255);
constexpr int Width = 240;
constexpr int Height = 300;

QImage solid(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

SlotRecord record(const QString &target, int layer = 0, const QString &caption = QString())
{
    SlotRecord slot;
    slot.caption = caption;
    slot.target = target;
    slot.layer = layer;
    slot.color = ColorTriple{255, 255, 255};
    return slot;
}

// A theme with one page, written through the model's own writers, and a composer set up for a 240-pixel
// screen (large icons 32, small icons 16).
class Page
{
public:
    Page() : m_theme(m_dir.path() + QStringLiteral("/Themes/Test"))
    {
        QDir().mkpath(m_theme + QStringLiteral("/Images"));
        RenderSettings settings = RenderSettings::forScreenWidth(Width);
        settings.themeFolder = m_theme;
        settings.defaultFace = QStringLiteral("DejaVu Sans");
        m_composer.setSettings(settings);
        setBackground(solid(Width, Height, Background));
    }

    const QString &theme() const { return m_theme; }
    DesktopComposer &composer() { return m_composer; }
    DesktopModel &model() { return m_model; }

    void addSlot(int n, const SlotEdges &edges, int kind, const SlotRecord &slot)
    {
        m_layout.slotTable.set(n, edges, kind);
        QVERIFY(writeSlotFile(slotFilePath(m_theme, n), slot));
    }
    void writeSlot(int n, const SlotRecord &slot) { QVERIFY(writeSlotFile(slotFilePath(m_theme, n), slot)); }
    PageLayout &layout() { return m_layout; }
    void picture(const QString &relative, const QImage &image)
    {
        const QString path = m_theme + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QVERIFY(image.save(path, "PNG"));
    }

    // Saves the layout, starts the model on it and composes the whole desktop on the given layer.
    QImage render(int layer = 0)
    {
        [&] { QVERIFY(writePageLayout(pageLayoutPath(m_theme, 1), m_layout)); }();
        m_model.start(m_theme);
        m_model.setLayer(layer);
        return recompose();
    }
    QImage recompose()
    {
        QImage frame = solid(Width, Height, Qt::black);
        m_composer.compose(frame, frame.rect(), m_model, m_state);
        return frame;
    }
    // The desktop as a composer that has kept nothing from earlier frames draws it.
    QImage composeAfresh()
    {
        DesktopComposer fresh(m_hooks);
        fresh.setSettings(m_composer.settings());
        fresh.setBackground(m_background);
        QImage frame = solid(Width, Height, Qt::black);
        fresh.compose(frame, frame.rect(), m_model, m_state);
        return frame;
    }
    void setState(const DrawState &state) { m_state = state; }
    void setHooks(const RenderHooks &hooks)
    {
        m_hooks = hooks;
        m_composer.setHooks(hooks);
    }
    void setBackground(const QImage &background)
    {
        m_background = background;
        m_composer.setBackground(background);
    }

private:
    QTemporaryDir m_dir;
    QString m_theme;
    PageLayout m_layout;
    DesktopModel m_model;
    DesktopComposer m_composer;
    DrawState m_state;
    RenderHooks m_hooks;
    QImage m_background;
};

bool isColor(const QImage &frame, int x, int y, QColor color)
{
    return frame.pixelColor(x, y).rgb() == color.rgb();
}

// True when some pixel of the rectangle differs from the background (text or picture there).
bool hasInk(const QImage &frame, const QRect &rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (frame.pixelColor(x, y).rgb() != Background.rgb())
                return true;
        }
    }
    return false;
}

} // namespace

class TestComposer : public QObject
{
    Q_OBJECT

private slots:
    void transparentColourShowsBackground()
    {
        Page page;
        QImage picture = solid(20, 20, Red);
        for (int y = 0; y < 20; ++y) {
            for (int x = 10; x < 20; ++x)
                picture.setPixel(x, y, qRgb(0, 128, 128));
        }
        page.picture(QStringLiteral("Image.png"), picture);
        page.addSlot(1, {10, 10, 30, 30}, SlotKindCustomImage, record(QStringLiteral("/nowhere/Image")));
        // A picture with a transparent frame around its red middle, whose first and last rows are half
        // transparent: only what is not fully transparent is drawn, and in its place.
        QImage framed(20, 20, QImage::Format_ARGB32);
        framed.fill(Qt::transparent);
        for (int y = 5; y < 15; ++y) {
            const int alpha = y == 5 || y == 14 ? 128 : 255;
            for (int x = 6; x < 15; ++x)
                framed.setPixel(x, y, qRgba(Red.red(), Red.green(), Red.blue(), alpha));
        }
        page.picture(QStringLiteral("Framed.png"), framed);
        page.addSlot(2, {40, 40, 60, 60}, SlotKindCustomImage, record(QStringLiteral("/nowhere/Framed")));
        const QImage frame = page.render();
        QVERIFY(isColor(frame, 12, 15, Red));
        QVERIFY(isColor(frame, 25, 15, Background));
        QVERIFY(isColor(frame, 100, 100, Background));
        for (const QPoint half : {QPoint(46, 45), QPoint(54, 54)}) {
            const QColor shown = frame.pixelColor(half);
            QVERIFY2(shown.red() > Background.red() && shown.red() < Red.red(), qPrintable(shown.name()));
        }
        QVERIFY(isColor(frame, 46, 46, Red));
        QVERIFY(isColor(frame, 54, 53, Red));
        QVERIFY(isColor(frame, 45, 46, Background));
        QVERIFY(isColor(frame, 55, 53, Background));
        QVERIFY(isColor(frame, 50, 44, Background));
        QVERIFY(isColor(frame, 50, 55, Background));
    }

    void layerDecidesWhatShows_data()
    {
        QTest::addColumn<int>("layerValue");
        QTest::addColumn<int>("layer");
        QTest::addColumn<bool>("shown");
        QTest::newRow("3 on 3") << 3 << 3 << true;
        QTest::newRow("3 on 0") << 3 << 0 << false;
        QTest::newRow("3 on 4") << 3 << 4 << false;
        QTest::newRow("0 on 7") << 0 << 7 << true;
        QTest::newRow("100 on 0") << 100 << 0 << true;
        QTest::newRow("100 on 3") << 100 << 3 << false;
        QTest::newRow("102 on 0") << 102 << 0 << false;
        QTest::newRow("102 on 1") << 102 << 1 << false;
        QTest::newRow("102 on 2") << 102 << 2 << true;
        QTest::newRow("102 on 3") << 102 << 3 << true;
        QTest::newRow("102 on 5") << 102 << 5 << true;
    }
    void layerDecidesWhatShows()
    {
        QFETCH(int, layerValue);
        QFETCH(int, layer);
        QFETCH(bool, shown);
        Page page;
        page.picture(QStringLiteral("Images/Box.png"), solid(20, 20, Red));
        page.addSlot(1, {50, 50, 70, 70}, SlotKindCustomImage,
                     record(QStringLiteral("/nowhere/Box"), layerValue));
        const QImage frame = page.render(layer);
        QCOMPARE(isColor(frame, 60, 60, Red), shown);
    }

    // A custom image exactly small-icon wide takes its caption to the right and its right edge moves to the
    // caption's end; a wider one takes it below and its bottom edge moves to the caption's bottom.
    void captionBesideOrBelowCustomImage_data()
    {
        QTest::addColumn<int>("imageWidth");
        QTest::addColumn<bool>("beside");
        QTest::newRow("small-icon wide") << 16 << true;
        QTest::newRow("wider") << 40 << false;
    }
    void captionBesideOrBelowCustomImage()
    {
        QFETCH(int, imageWidth);
        QFETCH(bool, beside);
        Page page;
        page.picture(QStringLiteral("Pic.png"), solid(imageWidth, 16, Red));
        const SlotEdges stored{100, 60, 60 + imageWidth, 116};
        page.addSlot(1, stored, SlotKindCustomImage,
                     record(QStringLiteral("/nowhere/Pic"), 0, QStringLiteral("Caption")));
        const QImage frame = page.render();
        const SlotEdges edges = page.model().slotTable().edges(1);
        QCOMPARE(edges.left, 60);
        QCOMPARE(edges.top, 100);
        QVERIFY(isColor(frame, 62, 105, Red));
        if (beside) {
            // Caption from left + 16 + 6, on the slot's line; the picture, drawn after it, keeps the slot
            // as wide as itself, so that the next frame lays the caption out the same way.
            QCOMPARE(edges.right, 76);
            QCOMPARE(edges.bottom, 116);
            QVERIFY(!hasInk(frame, QRect(77, 100, 5, 16)));
            QVERIFY(hasInk(frame, QRect(82, 100, 40, 16)));
            QVERIFY(!hasInk(frame, QRect(40, 135, 100, 20)));
        } else {
            // Caption from top + 32 + 3, centred on a 64-wide box starting 16 left of the slot.
            QCOMPARE(edges.right, 60 + imageWidth);
            QVERIFY(edges.bottom > 135);
            QVERIFY(hasInk(frame, QRect(44, 135, 64, edges.bottom - 135)));
            QVERIFY(!hasInk(frame, QRect(60 + imageWidth + 1, 100, 60, 16)));
        }
        QVERIFY(page.composer().slotArea(1, page.model()).contains(QRect(60, 100, imageWidth, 16)));
    }

    void textSlotGrowsAndNeverShrinks()
    {
        Page page;
        const SlotEdges stored{20, 10, 20, 30};
        page.addSlot(1, stored, SlotKindText,
                     record(QStringLiteral("#x"), 0, QStringLiteral("A rather longer caption")));
        page.render();
        const SlotEdges grown = page.model().slotTable().edges(1);
        QVERIFY(grown.right > 100);
        QVERIFY(grown.bottom > 30);
        QCOMPARE(grown.left, 10);

        page.writeSlot(1, record(QStringLiteral("#x"), 0, QStringLiteral("Short")));
        const QImage frame = page.recompose();
        QCOMPARE(page.model().slotTable().edges(1), grown);
        QVERIFY(hasInk(frame, QRect(10, 20, 30, 15)));
        QVERIFY(!hasInk(frame, QRect(70, 20, 30, 15)));
    }

    void missingOverlayImageShowsBuiltinIconAtLargeSize()
    {
        Page page;
        page.addSlot(1, {40, 40, 200, 200}, SlotKindOverlay, record(QStringLiteral("overlay image 5")));
        const QImage frame = page.render();
        QCOMPARE(page.model().slotTable().edges(1), (SlotEdges{40, 40, 72, 72}));
        QImage expected = solid(32, 32, Background);
        QPainter(&expected).drawImage(0, 0, builtinIcon(builtin::OverlayImage, 32));
        QCOMPARE(frame.copy(40, 40, 32, 32), expected);
    }

    // A locked folder shows the folder icon like an unlocked one; the platform is never asked for it.
    void lockedFolderShowsFolderIcon()
    {
        Page page;
        bool asked = false;
        RenderHooks hooks;
        hooks.platformIcon = [&](const QString &, int) {
            asked = true;
            return solid(32, 32, Red);
        };
        page.composer().setHooks(std::move(hooks));
        SlotRecord slot = record(QStringLiteral("/srv/docs"));
        slot.attribute = SlotRecord::AttributeFolder + SlotRecord::AttributeLocked;
        page.addSlot(1, {40, 40, 72, 72}, SlotKindLargeIcon, slot);
        const QImage frame = page.render();
        QImage expected = solid(32, 32, Background);
        QPainter(&expected).drawImage(0, 0, builtinIcon(builtin::Folder, 32));
        QCOMPARE(frame.copy(40, 40, 32, 32), expected);
        QVERIFY(!asked);
    }

    // Overlay pictures come from the theme's Images folder before the page folder.
    void overlayImageFromImagesBeforePage()
    {
        Page page;
        page.picture(QStringLiteral("Images/OImage2.png"), solid(50, 30, Blue));
        page.picture(QStringLiteral("OImage2.png"), solid(50, 30, Red));
        page.addSlot(1, {40, 40, 41, 41}, SlotKindOverlay, record(QStringLiteral("Overlay Image 2")));
        const QImage frame = page.render();
        QVERIFY(isColor(frame, 60, 50, Blue));
        QCOMPARE(page.model().slotTable().edges(1), (SlotEdges{40, 40, 90, 70}));
    }

    // The calendar panel on layer value 101 goes after the layer-0 slots and before the layer-2 slots; a
    // panel on 100 never shows on another layer than 0, even beside a layer-0 slot.
    void panelTakesItsPlaceInTheDrawingOrder_data()
    {
        QTest::addColumn<int>("panelLayer");
        QTest::addColumn<int>("layer");
        QTest::addColumn<bool>("panelShown");
        QTest::newRow("101 on layer 2") << 101 << 2 << true;
        QTest::newRow("100 on layer 2") << 100 << 2 << false;
    }
    void panelTakesItsPlaceInTheDrawingOrder()
    {
        QFETCH(int, panelLayer);
        QFETCH(int, layer);
        QFETCH(bool, panelShown);
        Page page;
        page.picture(QStringLiteral("Images/Low.png"), solid(20, 20, Red));
        page.picture(QStringLiteral("Images/High.png"), solid(20, 20, Blue));
        page.addSlot(1, {10, 10, 30, 30}, SlotKindCustomImage, record(QStringLiteral("/nowhere/Low"), 0));
        page.addSlot(2, {30, 30, 50, 50}, SlotKindCustomImage, record(QStringLiteral("/nowhere/High"), 2));
        page.layout().calendar = PanelLayout{15, 15, 20, 3, {0, 0, 0}, {}, panelLayer};
        RenderHooks hooks;
        hooks.panelReady = [](Panel panel) { return panel == Panel::Calendar; };
        hooks.drawPanel = [](QPainter &painter, Panel, const QRect &) {
            painter.fillRect(QRect(15, 15, 20, 20), Green);
        };
        page.composer().setHooks(hooks);
        const QImage frame = page.render(layer);
        QCOMPARE(isColor(frame, 17, 17, Green), panelShown);
        QVERIFY(isColor(frame, 12, 12, Red));
        QVERIFY(isColor(frame, 32, 32, Blue));
    }

    void pictureNameFoundIgnoringCase()
    {
        Page page;
        page.picture(QStringLiteral("IMAGES/MixedCase.PNG"), solid(20, 20, Red));
        page.addSlot(1, {10, 10, 30, 30}, SlotKindCustomImage, record(QStringLiteral("/nowhere/mixedcase")));
        // The theme's own "Images" folder is the one searched; a second folder differing in case is not.
        QDir().rmdir(page.theme() + QStringLiteral("/Images"));
        QDir().rename(page.theme() + QStringLiteral("/IMAGES"), page.theme() + QStringLiteral("/Images"));
        const QImage frame = page.render();
        QVERIFY(isColor(frame, 15, 15, Red));

        // Of two names differing only in case, the first in sort order is used, whatever the folder's order.
        page.picture(QStringLiteral("Images/MIXEDCASE.png"), solid(20, 20, Green));
        QVERIFY(isColor(page.recompose(), 15, 15, Green));
    }

    // A custom picture is named after the target's display name: a document without its extension, a
    // folder with its whole name.
    void customPictureNamedWithoutExtension()
    {
        Page page;
        page.picture(QStringLiteral("notes.png"), solid(20, 20, Red));
        page.picture(QStringLiteral("notes.txt.png"), solid(20, 20, Blue));
        page.picture(QStringLiteral("Images/Photos.2020.png"), solid(20, 20, Green));
        const QString photos = page.theme() + QStringLiteral("/../Photos.2020");
        QVERIFY(QDir().mkpath(photos));
        page.addSlot(1, {10, 10, 30, 30}, SlotKindCustomImage, record(QStringLiteral("/home/u/notes.txt")));
        page.addSlot(2, {40, 40, 60, 60}, SlotKindCustomImage, record(QDir::cleanPath(photos)));
        const QImage frame = page.render();
        QVERIFY(isColor(frame, 15, 15, Red));
        QVERIFY(isColor(frame, 45, 45, Green));
    }

    // Slot files and pictures are kept between frames, but a change on disk is drawn at the next one.
    void changesOnDiskAreDrawn()
    {
        Page page;
        page.picture(QStringLiteral("Images/A.png"), solid(20, 20, Red));
        page.picture(QStringLiteral("Images/B.png"), solid(20, 20, Green));
        page.addSlot(1, {10, 10, 30, 30}, SlotKindCustomImage, record(QStringLiteral("/nowhere/A")));
        QVERIFY(isColor(page.render(), 15, 15, Red));

        page.picture(QStringLiteral("Images/A.png"), solid(20, 20, Blue));
        QVERIFY(isColor(page.recompose(), 15, 15, Blue));

        page.writeSlot(1, record(QStringLiteral("/nowhere/B")));
        QVERIFY(isColor(page.recompose(), 15, 15, Green));

        QFile::remove(page.theme() + QStringLiteral("/Images/B.png"));
        QVERIFY(isColor(page.recompose(), 15, 15, Background));
    }

    // Only the paint rectangle changes; slots outside it are not touched.
    void onlyThePaintRectangleChanges()
    {
        Page page;
        page.picture(QStringLiteral("Images/A.png"), solid(20, 20, Red));
        page.addSlot(1, {10, 10, 30, 30}, SlotKindCustomImage, record(QStringLiteral("/nowhere/A")));
        page.addSlot(2, {10, 100, 30, 120}, SlotKindCustomImage, record(QStringLiteral("/nowhere/A")));
        page.render();
        QImage frame = solid(Width, Height, Qt::black);
        page.composer().compose(frame, QRect(0, 0, 60, 60), page.model());
        QVERIFY(isColor(frame, 15, 15, Red));
        QVERIFY(isColor(frame, 50, 50, Background));
        QVERIFY(isColor(frame, 105, 15, Qt::black));
        QVERIFY(isColor(frame, 15, 105, Qt::black));
    }

    // A slot file or picture that is a named pipe is not read (nothing would ever come): the slot counts as
    // missing and the picture as absent; the composition does not wait.
    void namedPipesAreNotRead()
    {
        Page page;
        page.addSlot(1, {10, 10, 30, 30}, SlotKindCustomImage, record(QStringLiteral("/nowhere/A")));
        page.addSlot(2, {10, 100, 30, 120}, SlotKindCustomImage, record(QStringLiteral("/nowhere/B")));
        QVERIFY(QFile::remove(slotFilePath(page.theme(), 2)));
        QCOMPARE(mkfifo(QFile::encodeName(slotFilePath(page.theme(), 2)).constData(), 0600), 0);
        QCOMPARE(mkfifo(QFile::encodeName(page.theme() + QStringLiteral("/Images/A.png")).constData(), 0600),
                 0);
        const QImage frame = page.render();
        QVERIFY(!hasInk(frame, QRect(0, 0, Width, Height)));
    }

    void hiddenItemIsNotDrawn()
    {
        Page page;
        page.picture(QStringLiteral("Images/A.png"), solid(20, 20, Red));
        page.addSlot(1, {10, 10, 30, 30}, SlotKindCustomImage, record(QStringLiteral("/nowhere/A")));
        DrawState moving;
        moving.hiddenItem = 1;
        page.setState(moving);
        QVERIFY(isColor(page.render(), 15, 15, Background));
    }

    // A whole desktop composed alike again comes from a kept layer; whatever changes the drawing must show
    // at the very next frame, exactly as a composer that kept nothing draws it.
    void keptLayerIsNeverStale_data()
    {
        QTest::addColumn<QString>("change");
        for (const char *change : {"picture", "slot file", "live caption", "moved slot", "hidden item",
                                   "moving overlay", "layer", "background", "settings", "panel"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }
    void keptLayerIsNeverStale()
    {
        QFETCH(QString, change);
        Page page;
        page.picture(QStringLiteral("Images/A.png"), solid(20, 20, Red));
        page.picture(QStringLiteral("Images/B.png"), solid(20, 20, Green));
        page.picture(QStringLiteral("Images/OImage1.png"), solid(60, 60, Blue));
        page.addSlot(1, {10, 10, 30, 30}, SlotKindCustomImage, record(QStringLiteral("/nowhere/A")));
        page.addSlot(2, {40, 10, 120, 60}, SlotKindText, record({}, 0, QStringLiteral("#clock")));
        page.addSlot(3, {100, 100, 160, 160}, SlotKindOverlay, record(QStringLiteral("Overlay Image 1")));
        page.addSlot(4, {110, 110, 130, 130}, SlotKindCustomImage, record(QStringLiteral("/nowhere/B")));
        page.addSlot(5, {200, 10, 30, 220}, SlotKindCustomImage, record(QStringLiteral("/nowhere/B"), 1));
        page.addSlot(6, {125, 125, 140, 140}, SlotKindCustomImage, record(QStringLiteral("/nowhere/A"), 1));
        // On layer 1 the panel comes after slot 5, over slot 4 and under slot 6.
        page.layout().calendar = PanelLayout{105, 105, 20, 3, {0, 0, 0}, {}, 101};
        QString clock = QStringLiteral("10:00");
        QColor panelColor = Red;
        RenderHooks hooks;
        hooks.expandCaption = [&clock](const QString &, int) { return clock; };
        hooks.panelReady = [](Panel panel) { return panel == Panel::Calendar; };
        hooks.drawPanel = [&panelColor](QPainter &painter, Panel, const QRect &) {
            painter.fillRect(QRect(105, 105, 40, 40), panelColor);
        };
        page.setHooks(hooks);
        page.render(1);
        const QImage before = page.recompose();
        QCOMPARE(page.recompose(), before);
        QVERIFY(page.composer().hasLayer());

        if (change == u"picture") {
            page.picture(QStringLiteral("Images/A.png"), solid(20, 20, Blue));
        } else if (change == u"slot file") {
            page.writeSlot(1, record(QStringLiteral("/nowhere/B")));
        } else if (change == u"live caption") {
            clock = QStringLiteral("11:11");
        } else if (change == u"moved slot") {
            page.model().slotTable().setEdges(1, {150, 50, 70, 170});
        } else if (change == u"hidden item") {
            page.setState(DrawState{1, false});
        } else if (change == u"moving overlay") {
            page.setState(DrawState{3, true});
        } else if (change == u"layer") {
            page.model().setLayer(0);
        } else if (change == u"background") {
            page.setBackground(solid(Width, Height, Qt::darkGray));
        } else if (change == u"settings") {
            RenderSettings settings = page.composer().settings();
            settings.defaultFontPixels += 6;
            page.composer().setSettings(settings);
        } else if (change == u"panel") {
            panelColor = Green;
        }
        const QImage after = page.recompose();
        const QImage expected = page.composeAfresh();
        QVERIFY(expected != before);
        QCOMPARE(after, expected);
        // And once more, now that the changed drawing may be kept in turn.
        QCOMPARE(page.recompose(), expected);
        QCOMPARE(page.recompose(), expected);
    }
};

KYR_TEST_MAIN(TestComposer)
#include "tst_composer.moc"
