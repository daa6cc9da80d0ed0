// Captions kept in the picture store from one start to the next: a start draws from the store exactly what
// it would have drawn, and every change a caption's pixels depend on (its text and settings, the font files,
// the font configuration) has it drawn again.
#include "desktop/model/DesktopModel.h"
#include "desktop/model/PageLayout.h"
#include "desktop/model/SlotFile.h"
#include "desktop/render/DesktopComposer.h"
#include "desktop/render/PictureStore.h"
#include "platform/FontStart.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

using namespace kyr;

namespace {

constexpr int Width = 240;
constexpr int Height = 300;
const QColor Background(20, 40, 60);

QImage solid(QColor color)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

SlotRecord captioned(const QString &caption, ColorTriple color = {255, 255, 255})
{
    SlotRecord slot;
    slot.caption = caption;
    slot.target = QStringLiteral("#x");
    slot.color = color;
    return slot;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A page of captions in every layout, a stand-in font file and font configuration (a file and a font
// folder), and the store file; each start() composes the page as a starting desktop does.
class Fixture
{
public:
    Fixture()
        : m_theme(m_dir.filePath(QStringLiteral("Themes/Test"))),
          m_fontFile(m_dir.filePath(QStringLiteral("font.ttf"))),
          m_configuration(m_dir.filePath(QStringLiteral("fonts.conf"))),
          m_fontFolder(m_dir.filePath(QStringLiteral("fonts"))),
          m_storeFile(m_dir.filePath(QStringLiteral("desktop-start.pictures")))
    {
        QDir().mkpath(m_theme + QStringLiteral("/Images"));
        QDir().mkpath(m_fontFolder);
        [&] {
            QVERIFY(writeFile(m_fontFile, "glyphs"));
            QVERIFY(writeFile(m_configuration, "<fontconfig/>"));
        }();
        m_settings = RenderSettings::forScreenWidth(Width);
        m_settings.themeFolder = m_theme;
        m_settings.defaultFace = QStringLiteral("DejaVu Sans");
        addSlot(1, {20, 10, 20, 30}, SlotKindText, captioned(QStringLiteral("Hello world")));
        addSlot(2, {40, 60, 56, 76}, SlotKindSmallIcon, captioned(QStringLiteral("Notes"), {255, 255, 0}));
        addSlot(3, {40, 120, 72, 152}, SlotKindLargeIcon,
                captioned(QStringLiteral("A caption long enough to wrap onto more lines")));
        // Nothing but blanks: a caption without a pixel of ink.
        addSlot(4, {150, 60, 150, 80}, SlotKindText, captioned(QStringLiteral("   ")));
        // An information item: its text is what the feature says at the time.
        addSlot(5, {150, 200, 150, 220}, SlotKindText, captioned(QStringLiteral("#clock")));
        m_hooks.expandCaption = [this](const QString &, int) { return m_live; };
    }

    const QString &fontFile() const { return m_fontFile; }
    const QString &configuration() const { return m_configuration; }
    const QString &fontFolder() const { return m_fontFolder; }
    const QString &storeFile() const { return m_storeFile; }
    const QString &theme() const { return m_theme; }
    RenderSettings &settings() { return m_settings; }
    PageLayout &layout() { return m_layout; }
    QString &context() { return m_context; }
    QString &live() { return m_live; }

    void addSlot(int n, const SlotEdges &edges, int kind, const SlotRecord &slot)
    {
        m_layout.slotTable.set(n, edges, kind);
        writeSlot(n, slot);
    }
    void writeSlot(int n, const SlotRecord &slot) { QVERIFY(writeSlotFile(slotFilePath(m_theme, n), slot)); }

    struct Start
    {
        QImage frame;
        QImage fresh;        // the same page drawn by a composer without a store
        bool stored = false; // the composer found every caption stored before drawing
        int drawn = 0;
    };
    // A start: the page composed with the store, which is then saved with the fonts counted as read now
    // (every file above was written before); and the same page composed without any store.
    Start start()
    {
        Start result;
        [&] { QVERIFY(writePageLayout(pageLayoutPath(m_theme, 1), m_layout)); }();
        DesktopModel model;
        model.start(m_theme);
        PictureStore store(m_storeFile);
        DesktopComposer composer(m_hooks);
        composer.setSettings(m_settings);
        composer.setBackground(solid(Background));
        composer.setCaptionStore(
            &store, [this](const QFont &, const QString &) { return QStringList{m_fontFile}; }, m_context);
        // The built-in icons of the icon slots come from the store too, once kept.
        composer.setBuiltinStore(&store);
        result.stored = composer.captionsStored(QRect(0, 0, Width, Height), model);
        result.frame = solid(Qt::black);
        composer.compose(result.frame, result.frame.rect(), model);
        composer.setCaptionStore(nullptr);
        composer.setBuiltinStore(nullptr);
        result.drawn = composer.drawnCaptions();
        if (result.drawn > 0)
            store.setCaptionFonts({m_configuration, m_fontFolder},
                                  wallClockNs() + 2 * PictureStore::SettledNs);
        [&] { QVERIFY(store.save()); }();

        DesktopComposer plain(m_hooks);
        plain.setSettings(m_settings);
        plain.setBackground(solid(Background));
        result.fresh = solid(Qt::black);
        plain.compose(result.fresh, result.fresh.rect(), model);
        return result;
    }

private:
    QTemporaryDir m_dir;
    QString m_theme;
    QString m_fontFile;
    QString m_configuration;
    QString m_fontFolder;
    QString m_storeFile;
    RenderSettings m_settings;
    PageLayout m_layout;
    QString m_context = QStringLiteral("platform");
    QString m_live = QStringLiteral("12:34");
    RenderHooks m_hooks;
};

constexpr int PageCaptions = 5;

using Change = std::function<void(Fixture &)>;

} // namespace

Q_DECLARE_METATYPE(Change)

class TestCaptionStore : public QObject
{
    Q_OBJECT

private slots:
    void storedFirstFrameEqualsFreshOne()
    {
        Fixture page;
        const Fixture::Start first = page.start();
        QCOMPARE(first.drawn, PageCaptions);
        QVERIFY(!first.stored);
        QCOMPARE(first.frame, first.fresh);
        QCOMPARE(PictureStore(page.storeFile()).storedCaptionCount(), PageCaptions);

        const Fixture::Start second = page.start();
        QCOMPARE(second.drawn, 0);
        QVERIFY(second.stored);
        QCOMPARE(second.frame, second.fresh);
        QCOMPARE(second.frame, first.frame);
        // Taken from the store, the captions are kept for the next start as they were.
        QCOMPARE(page.start().drawn, 0);
    }

    void changesRedrawTheirCaptions_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("redrawn");
        QTest::newRow("nothing") << Change([](Fixture &) {}) << 0;
        QTest::newRow("text") << Change([](Fixture &page) {
            page.writeSlot(2, captioned(QStringLiteral("Notebook"), {255, 255, 0}));
        }) << 1;
        QTest::newRow("live text") << Change([](Fixture &page) { page.live() = QStringLiteral("12:35"); })
                                   << 1;
        QTest::newRow("colour") << Change([](Fixture &page) {
            page.writeSlot(2, captioned(QStringLiteral("Notes"), {255, 0, 255}));
        }) << 1;
        QTest::newRow("slot font") << Change([](Fixture &page) {
            SlotRecord slot = captioned(QStringLiteral("Notes"), {255, 255, 0});
            slot.font = FontTriple{18, 0, 700};
            page.writeSlot(2, slot);
        }) << 1;
        QTest::newRow("page font") << Change([](Fixture &page) {
            page.layout().font = FontTriple{15, 0, 0};
        }) << PageCaptions;
        QTest::newRow("face") << Change([](Fixture &page) {
            page.settings().defaultFace = QStringLiteral("DejaVu Serif");
        }) << PageCaptions;
        QTest::newRow("clear type") << Change([](Fixture &page) { page.settings().clearType = true; })
                                    << PageCaptions;
        QTest::newRow("icon size") << Change([](Fixture &page) { page.settings().largeIcon = 48; })
                                   << PageCaptions;
        QTest::newRow("platform") << Change([](Fixture &page) { page.context() = QStringLiteral("other"); })
                                  << PageCaptions;
        QTest::newRow("font file rewritten")
            << Change([](Fixture &page) { QVERIFY(writeFile(page.fontFile(), "GLYPHS")); }) << PageCaptions;
        QTest::newRow("font file replaced") << Change([](Fixture &page) {
            const QString other = page.fontFile() + QStringLiteral(".new");
            QVERIFY(writeFile(other, "glyphs"));
            QVERIFY(QFile::remove(page.fontFile()));
            QVERIFY(QFile::rename(other, page.fontFile()));
        }) << PageCaptions;
        QTest::newRow("font file removed")
            << Change([](Fixture &page) { QVERIFY(QFile::remove(page.fontFile())); }) << PageCaptions;
        QTest::newRow("configuration changed") << Change([](Fixture &page) {
            QVERIFY(writeFile(page.configuration(), "<fontconfig><dir>/x</dir></fontconfig>"));
        }) << PageCaptions;
        QTest::newRow("font installed") << Change([](Fixture &page) {
            QVERIFY(writeFile(page.fontFolder() + QStringLiteral("/new.ttf"), "glyphs"));
        }) << PageCaptions;
    }
    void changesRedrawTheirCaptions()
    {
        QFETCH(Change, change);
        QFETCH(int, redrawn);
        Fixture page;
        QCOMPARE(page.start().drawn, PageCaptions);
        change(page);
        const Fixture::Start changed = page.start();
        QCOMPARE(changed.drawn, redrawn);
        QCOMPARE(changed.stored, redrawn == 0);
        QCOMPARE(changed.frame, changed.fresh);
        // What was drawn again is kept in its turn (not with a font that is not there).
        QCOMPARE(page.start().drawn, QFileInfo::exists(page.fontFile()) ? 0 : PageCaptions);
    }

    // Fonts read while their files were changing are not trusted: nothing drawn with them is kept.
    void unsettledFontsAreNotKept()
    {
        Fixture page;
        PictureStore store(page.storeFile());
        store.keepCaption("key", PictureStore::Caption{QImage(), QSize(4, 4), QPoint()}, {page.fontFile()});
        store.setCaptionFonts({page.configuration()}, wallClockNs());
        QVERIFY(store.save());
        QCOMPARE(PictureStore(page.storeFile()).storedCaptionCount(), 0);

        PictureStore settled(page.storeFile());
        settled.keepCaption("key", PictureStore::Caption{QImage(), QSize(4, 4), QPoint()}, {page.fontFile()});
        settled.setCaptionFonts({page.configuration()}, wallClockNs() + 2 * PictureStore::SettledNs);
        QVERIFY(settled.save());
        QCOMPARE(PictureStore(page.storeFile()).storedCaptionCount(), 1);
    }

    // A store file cut anywhere in its captions is refused whole, never read past its end.
    void cutCaptionSectionsAreRefused()
    {
        Fixture page;
        QCOMPARE(page.start().drawn, PageCaptions);
        QFile file(page.storeFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        file.close();
        // Every length through the records at the front, then a sample through the rest.
        for (qsizetype length = 25; length < whole.size(); length += length < 600 ? 1 : 61) {
            QVERIFY(writeFile(page.storeFile(), whole.left(length)));
            QCOMPARE(PictureStore(page.storeFile()).storedCaptionCount(), 0);
        }
    }

    // The real fonts: the files a text is drawn from, and the configuration's files and folders.
    void fontFilesAndConfigurationOfThisMachine()
    {
        const QFont font(QStringLiteral("DejaVu Sans"), 12);
        if (QFontInfo(font).family() != u"DejaVu Sans")
            QSKIP("DejaVu Sans is not installed");
        const QStringList files = FontStart::fontFiles(font, QStringLiteral("Hello"));
        QVERIFY(!files.isEmpty());
        QVERIFY(std::any_of(files.begin(), files.end(),
                            [](const QString &f) { return QFileInfo(f).fileName() == u"DejaVuSans.ttf"; }));
        for (const QString &file : files)
            QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
        const QStringList configuration = FontStart::configurationPaths();
        QVERIFY(std::any_of(configuration.begin(), configuration.end(), [](const QString &path) {
            return path.endsWith(u".conf") && QFileInfo(path).isFile();
        }));
        QVERIFY(std::any_of(configuration.begin(), configuration.end(),
                            [&files](const QString &path) { return files.first().startsWith(path + u'/'); }));
    }
};

KYR_TEST_MAIN(TestCaptionStore)
#include "tst_captionstore.moc"
