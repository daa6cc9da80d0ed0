// The host of desktop items: placement, pages, re-creating an item that made no widget, resizing, reload,
// unload and the start marker with an in-process item; the sample plug-in loaded from the build's program
// folder, its colour and the desktop behind it checked by pixels; which plug-in folders are trusted.
#include "desktop/plugins/PluginHost.h"
#include "desktop/plugins/model/PluginRegistry.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>

using namespace kyr;

namespace {

// Every expected geometry uses Width because items span the whole width of the parent, which the
// fixture resizes to Width by Height.
constexpr int Width = 240;
constexpr int Height = 320;
constexpr int Shade = 90; // the blue of every pixel of the test desktop

// A desktop on which every pixel says where it is.
QImage positionedFrame()
{
    // Each pixel encodes its own place, for example (10, 50) is qRgb(10, 50, 90). Since Width is
    // under 256, every column differs, but rows wrap, so rows 0 and 256 match; the pixel checks
    // only look at rows well below 256.
    QImage frame(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x)
            frame.setPixel(x, y, qRgb(x % 256, y % 256, Shade));
    }
    return frame;
}

// The first `failing` calls to create return no widget and are still counted. Each later call
// reports `height` through the record and hands back a plain child of the given parent.
class FakeItem : public TodayItemPlugin
{
public:
    QWidget *create(TodayItemRecord &record, TodayItemHost &, QWidget *parent) override
    {
        ++creates;
        // With failing = 2, calls 1 and 2 return nullptr and call 3 makes the widget;
        // retriesAnItemWithoutWidget gets there through load, reload and then tick.
        if (creates <= failing)
            return nullptr;
        record.height = height;
        return new QWidget(parent);
    }
    bool queryRefresh(QWidget *, TodayItemRecord &record) override
    {
        // This returns true only when the wanted height differs from the record, so resizesInPlace
        // sees the geometry grow to 35 with no second create.
        if (record.height == height)
            return false;
        record.height = height;
        return true;
    }
    void clearCache(QWidget *, TodayItemRecord &) override { ++clears; }

    int creates = 0;
    int clears = 0;
    int failing = 0;
    int height = 20;
};

// Members are built in declaration order, so host comes last, after everything its context reads.
// It is also destroyed first, before fake and parent.
struct Fixture
{
    Fixture()
    {
        parent.resize(Width, Height);
        // The parent must be shown, because a child's isVisible stays false while any ancestor is
        // hidden.
        parent.show();
        // Registering "Fake" before any load lets the plug-in files written by enable find an
        // in-process plug-in under that exact name.
        host.addPlugin(QStringLiteral("Fake"), &fake);
    }

    PluginHostContext context()
    {
        PluginHostContext c;
        // These lambdas read the fixture's fields at each call, not at construction, so a test can
        // set f.page later and the host sees the new page at its next showItems or tick.
        c.parent = [this]() -> QWidget * { return &parent; };
        c.frame = [this] { return &frame; };
        c.page = [this] { return page; };
        c.pageTextColor = [this] { return pageColor; };
        c.reportError = [this](const QString &text) { errors << text; };
        return c;
    }

    // This writes one plug-in file into the temporary theme and returns whether the write worked.
    // A red of -1 is the default; in the sample test that row expects the page's green instead of
    // its own colour.
    bool enable(const QString &name, int onPage, int top, int red = -1, int green = 0, int blue = 0)
    {
        PluginFile file;
        file.name = name;
        file.page = onPage;
        file.top = top;
        file.red = red;
        file.green = green;
        file.blue = blue;
        return file.write(theme.path());
    }

    QTemporaryDir theme;
    QWidget parent;
    QImage frame = positionedFrame();
    int page = 1;
    QColor pageColor{0, 255, 0};
    QStringList errors;
    FakeItem fake;
    PluginHost host{context()};
};

bool hasPixelNear(const QImage &image, QColor colour)
{
    // A match needs every channel within 59 of the target. For example, (200, 30, 30) counts as
    // red (255, 0, 0), since 55, 30 and 30 are each under 60.
    constexpr int Tolerance = 60;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < Tolerance && qAbs(c.green() - colour.green()) < Tolerance &&
                qAbs(c.blue() - colour.blue()) < Tolerance)
                return true;
        }
    }
    return false;
}

QString samplePath()
{
    return test::programFolderForTests() + QStringLiteral("plugins/libkyr_clock_item.so");
}

} // namespace

class TestPluginHost : public QObject
{
    Q_OBJECT

private slots:
    void placesByPage_data()
    {
        QTest::addColumn<int>("filePage");
        QTest::addColumn<int>("shownPage");
        QTest::addColumn<bool>("visible");
        // A file on AllPages shows whatever page the desktop shows, here page 7.
        QTest::newRow("all pages") << PluginFile::AllPages << 7 << true;
        QTest::newRow("its page") << 2 << 2 << true;
        QTest::newRow("another page") << 2 << 1 << false;
    }

    void placesByPage()
    {
        QFETCH(int, filePage);
        QFETCH(int, shownPage);
        Fixture f;
        QVERIFY(f.enable(QStringLiteral("Fake"), filePage, 40));
        f.host.load(f.theme.path());
        QWidget *widget = f.host.widget(QStringLiteral("Fake"));
        QVERIFY(widget);
        QVERIFY(!widget->isVisible()); // until the desktop shows its page
        f.page = shownPage;
        f.host.showItems();
        QTEST(widget->isVisible(), "visible");
        // The geometry is x 0 and the top from the file, with the full width and the 20 that
        // FakeItem::create reported.
        QCOMPARE(widget->geometry(), QRect(0, 40, Width, 20));
        f.host.hideItems();
        QVERIFY(!widget->isVisible());
        // After hideItems, one tick brings back the same visibility the page rule gave before.
        f.host.tick();
        QTEST(widget->isVisible(), "visible");
    }

    void ignoresUnknownNames()
    {
        Fixture f;
        QVERIFY(f.enable(QStringLiteral("fake"), 1, 0)); // names match case-sensitively
        QVERIFY(f.enable(QStringLiteral("Elsewhere"), 1, 0));
        f.host.load(f.theme.path());
        QVERIFY(!f.host.hasItems());
        QCOMPARE(f.fake.creates, 0);
    }

    void retriesAnItemWithoutWidget()
    {
        Fixture f;
        f.fake.failing = 2;
        QVERIFY(f.enable(QStringLiteral("Fake"), 1, 10));
        f.host.load(f.theme.path());
        // The record stays enabled even though create returned no widget, so the host tries again
        // later.
        QVERIFY(f.host.record(QStringLiteral("Fake"))->enabled);
        QVERIFY(!f.host.widget(QStringLiteral("Fake")));
        f.host.showItems(); // nothing to show, nothing dereferenced
        f.host.reload();
        // Reload on page 1 calls create a second time, which still fails. Only the tick makes the
        // third call, which succeeds.
        QCOMPARE(f.fake.creates, 2);
        f.host.tick();
        QCOMPARE(f.fake.creates, 3);
        QWidget *widget = f.host.widget(QStringLiteral("Fake"));
        QVERIFY(widget && widget->isVisible());
        QCOMPARE(widget->geometry(), QRect(0, 10, Width, 20));
    }

    void resizesInPlace()
    {
        Fixture f;
        QVERIFY(f.enable(QStringLiteral("Fake"), 1, 30));
        f.host.load(f.theme.path());
        f.host.showItems();
        f.fake.height = 35;
        f.host.tick();
        QCOMPARE(f.host.widget(QStringLiteral("Fake"))->geometry(), QRect(0, 30, Width, 35));
        QCOMPARE(f.fake.creates, 1);
    }

    void reloadsOnItsPageOnly()
    {
        Fixture f;
        QVERIFY(f.enable(QStringLiteral("Fake"), 2, 0));
        f.host.load(f.theme.path());
        f.host.reload(); // page 1 shows: made again when its page shows
        QCOMPARE(f.fake.creates, 1);
        f.page = 2;
        f.host.tick();
        // On page 2 the tick first clears the old widget's cache (clears 1) and then creates again
        // (creates 2). A second reload repeats both steps.
        QCOMPARE(f.fake.clears, 1);
        QCOMPARE(f.fake.creates, 2);
        f.host.reload();
        QCOMPARE(f.fake.clears, 2);
        QCOMPARE(f.fake.creates, 3);
        QVERIFY(f.host.widget(QStringLiteral("Fake"))->isVisible());
    }

    void unloadClearsAndDestroys()
    {
        Fixture f;
        QVERIFY(f.enable(QStringLiteral("Fake"), 1, 0));
        f.host.load(f.theme.path());
        // QPointer turns null when the widget is deleted, which proves unload destroyed it instead
        // of only hiding it.
        const QPointer<QWidget> widget = f.host.widget(QStringLiteral("Fake"));
        f.host.unload();
        QCOMPARE(f.fake.clears, 1);
        QVERIFY(widget.isNull());
        QVERIFY(!f.host.hasItems());
    }

    void markerLastsUntilTheFirstTick()
    {
        Fixture f;
        // The marker lives in the theme folder. It must exist after load and be gone after the
        // first tick.
        CrashMarker marker(f.theme.filePath(QStringLiteral("marker.dat")));
        f.host.setCrashMarker(&marker);
        QVERIFY(f.enable(QStringLiteral("Fake"), 1, 0));
        f.host.load(f.theme.path());
        QVERIFY(marker.exists());
        f.host.tick();
        QVERIFY(!marker.exists());
    }

    void skipsASuspect()
    {
        Fixture f;
        // Skipping happens before load, so create is never called and the only error names the
        // plug-in in quotes.
        f.host.setSkipped({QStringLiteral("Fake")});
        QVERIFY(f.enable(QStringLiteral("Fake"), 1, 0));
        f.host.load(f.theme.path());
        QCOMPARE(f.fake.creates, 0);
        QCOMPARE(f.errors.size(), 1);
        QVERIFY(f.errors.first().contains(QStringLiteral("\"Fake\"")));
    }

    void sampleDrawsOverTheDesktop_data()
    {
        QTest::addColumn<int>("red");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("its own colour") << 255 << QColor(255, 0, 0);
        QTest::newRow("the page's colour") << -1 << QColor(0, 255, 0);
    }

    void sampleDrawsOverTheDesktop()
    {
        QFETCH(int, red);
        QFETCH(QColor, expected);
        Fixture f;
        // The registry scan of the build's plugins folder gives the host the real "Clock" plug-in,
        // which load then resolves by name.
        f.host.setRegistered(
            PluginRegistry::scan({test::programFolderForTests() + QStringLiteral("plugins")}));
        QVERIFY(f.enable(QStringLiteral("Clock"), PluginFile::AllPages, 50, red, 0, 0));
        f.host.load(f.theme.path());
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(u'\n')));
        f.host.showItems();
        QWidget *clock = f.host.widget(QStringLiteral("Clock"));
        QVERIFY(clock);
        QCOMPARE(clock->geometry().topLeft(), QPoint(0, 50));
        QCOMPARE(clock->width(), Width);
        QVERIFY(clock->height() > 0);
        const QImage shown = clock->grab().toImage();
        // The corners show the desktop that lies under them.
        QCOMPARE(shown.pixel(0, 0), f.frame.pixel(0, 50));
        QCOMPARE(shown.pixel(Width - 1, clock->height() - 1),
                 f.frame.pixel(Width - 1, 50 + clock->height() - 1));
        // With red 255 the clock draws near (255, 0, 0). With -1 it takes the fixture's pageColor
        // (0, 255, 0).
        QVERIFY(hasPixelNear(shown, expected));
        f.host.unload();
    }

    void trustsOnlyPrivateFolders()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("plugins"));
        QVERIFY(QDir().mkpath(folder));
        const QString copy = folder + QStringLiteral("/clock.so");
        QVERIFY(QFile::copy(samplePath(), copy));
        // The folder is owner-only (rwx) and the file owner read-write, so the scan accepts the
        // copy and finds one plug-in named "Clock".
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        const QList<RegisteredPlugin> found = PluginRegistry::scan({folder});
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().name, QStringLiteral("Clock"));

        // Only the file becoming writable by others makes the scan drop it.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther);
        QVERIFY(PluginRegistry::scan({folder}).isEmpty());
        // The file's owner-only rights come back first, so the next empty result comes from the
        // folder alone being writable by others.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::WriteOther | QFile::ExeOther);
        QVERIFY(PluginRegistry::scan({folder}).isEmpty());
    }
};

KYR_TEST_MAIN(TestPluginHost)
#include "tst_pluginhost.moc"
