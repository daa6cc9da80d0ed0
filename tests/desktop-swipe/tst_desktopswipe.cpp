// Swipes on the real desktop window, offscreen, with the mouse and with the touch screen: the next or
// previous existing page is shown, recorded in the history and told to the taskbar like a page link; taps,
// holds and moves are left as they were; the pages slide past, and a tap during the slide acts at once.
#include "common/config/TouchConfig.h"
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "desktop/touch/PageSlide.h"
#include "platform/FakeLog.h"
#include "platform/MessageBus.h"
#include "tests/desktop-touch/TouchFixture.h"
#include "tests/support/FakeCalls.h"
#include "tests/support/TestMain.h"

#include <QPointingDevice>

using namespace kyr;
using test::FixtureSlot;
using test::MenuWatch;
using test::TouchDesk;

namespace {

enum class Input
{
    Mouse,
    Touch,
};

constexpr int Width = 240;
constexpr int BandTop = 100;
constexpr int BandHeight = 40;
const QPoint OnIcon(26, 26);
const QPoint OnDesktop(120, 220);
const QRgb PageColours[] = {0, qRgb(220, 30, 30), qRgb(30, 200, 60), 0, qRgb(240, 200, 20)};

SlotEdges box(int left, int top, int size = 32)
{
    return {top, left, left + size, top + size};
}

// Page n: a band across the desktop in the page's own colour and a program icon at the top left. Page 3
// has a folder but no layout (someone once declined to copy a page there): it does not exist for swipes.
bool writePages(const TouchDesk &desk)
{
    const QStringList programs{
        {}, QStringLiteral("/bin/sh"), QStringLiteral("/bin/true"), {}, QStringLiteral("/bin/false")};
    for (int page : {1, 2, 4}) {
        const QList<FixtureSlot> fixture{
            {1,
             {BandTop, 0, Width, BandTop + BandHeight},
             SlotKindCustomImage,
             QStringLiteral("/nowhere/Band")},
            {2, box(10, 10), SlotKindLargeIcon, programs.at(page)},
        };
        QImage band(Width, BandHeight, QImage::Format_RGB32);
        band.fill(PageColours[page]);
        if (!desk.writePage(page, fixture) || !band.save(desk.pageFolder(page) + QStringLiteral("/Band.png")))
            return false;
    }
    return QDir().mkpath(desk.pageFolder(3));
}

QPointingDevice *touchScreen()
{
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
}

// The pen from one point to another in a few steps.
void drag(QWidget *window, Input input, QPoint from, QPoint to, int steps = 4)
{
    if (input == Input::Mouse)
        QTest::mousePress(window, Qt::LeftButton, {}, from);
    else
        QTest::touchEvent(window, touchScreen()).press(0, from, window);
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + (to - from) * i / steps;
        if (input == Input::Mouse)
            QTest::mouseMove(window, at);
        else
            QTest::touchEvent(window, touchScreen()).move(0, at, window);
    }
    if (input == Input::Mouse)
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    else
        QTest::touchEvent(window, touchScreen()).release(0, to, window);
}

void swipeNext(QWidget *window, Input input = Input::Mouse)
{
    drag(window, input, {200, 220}, {60, 226});
}

void swipePrevious(QWidget *window, Input input = Input::Mouse)
{
    drag(window, input, {40, 220}, {190, 212});
}

bool writeSwipeSetting(const TouchDesk &desk, int swipePages)
{
    TouchSettings settings;
    settings.swipePages = swipePages;
    QDir().mkpath(desk.root.filePath(QStringLiteral("User/Config")));
    return settings.write(TouchSettings::filePath(desk.root.path() + u'/'));
}

QString asked()
{
    QStringList texts;
    for (const FakeCall &call : fakelog::recorded()) {
        if (call.kind == u"ask")
            texts << call.values.join(u'|');
    }
    return texts.join(u'\n');
}

} // namespace

Q_DECLARE_METATYPE(Input)

class DesktopSwipeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("KYR_SCREEN", "240x320"); }
    void init() { fakelog::clear(); }

    void swipesTurnExistingPages_data()
    {
        QTest::addColumn<Input>("input");
        QTest::newRow("mouse") << Input::Mouse;
        QTest::newRow("touch screen") << Input::Touch;
    }

    void swipesTurnExistingPages()
    {
        QFETCH(Input, input);
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs a private session bus (the tests run under dbus-run-session)");
        TouchDesk desk;
        QVERIFY(writePages(desk));
        int taskbarTold = 0;
        WindowEndpoint taskbar;
        WindowHandlers handlers;
        handlers.post = [&](quint32 message, qint64 code, qint64) {
            if (message == MessageUser && code == TaskbarPageChanged)
                ++taskbarTold;
        };
        QCOMPARE(taskbar.claim(QString::fromUtf16(TaskbarWindowClass), handlers),
                 WindowEndpoint::Claim::Owned);
        QVERIFY(desk.start());
        const DesktopModel &model = desk.desktop->model();

        // page after each swipe, history length, taskbar notices so far
        struct Step
        {
            bool next;
            int page;
            int history;
            int told;
        };
        const Step steps[] = {
            {true, 2, 2, 1},  {true, 4, 3, 2},  // page 3 has no layout: skipped
            {true, 4, 3, 2},                    // none past the last page
            {false, 2, 4, 3}, {false, 1, 5, 4}, // back over the gap
            {false, 1, 5, 4},                   // none before the first
        };
        for (const Step &step : steps) {
            const int from = model.page();
            step.next ? swipeNext(desk.window(), input) : swipePrevious(desk.window(), input);
            QCOMPARE(model.page(), step.page);
            QCOMPARE(model.layer(), 0);
            QCOMPARE(model.history().count(), step.history);
            if (step.page != from)
                QCOMPARE(model.history().at(step.history).page, from);
            QCOMPARE(desk.desktop->frame().pixel(120, BandTop + 5), PageColours[step.page]);
            QTRY_COMPARE(taskbarTold, step.told);
        }
        // Nothing was asked, opened or created on the way.
        QCOMPARE(asked(), QString());
        QCOMPARE(test::recordedLaunches(), QStringList());
        QVERIFY(!QFile::exists(desk.layoutPath(3)));
        QVERIFY(!QFile::exists(desk.pageFolder(5)));
    }

    // Moves that are no swipe stay what the pen rules make them; a swipe that falls short does nothing.
    void tapsStayTaps_data()
    {
        QTest::addColumn<Input>("input");
        QTest::addColumn<QPoint>("travel");
        QTest::addColumn<bool>("opens");

        QTest::newRow("still") << Input::Mouse << QPoint(0, 0) << true;
        QTest::newRow("a few pixels") << Input::Mouse << QPoint(5, -3) << true;
        QTest::newRow("a few pixels, touch") << Input::Touch << QPoint(-6, 4) << true;
        QTest::newRow("vertical") << Input::Mouse << QPoint(3, 70) << true;
        QTest::newRow("diagonal, touch") << Input::Touch << QPoint(60, 60) << true;
        QTest::newRow("short sideways") << Input::Mouse << QPoint(30, 0) << false;
        QTest::newRow("short sideways, touch") << Input::Touch << QPoint(-30, 2) << false;
    }

    void tapsStayTaps()
    {
        QFETCH(Input, input);
        QFETCH(QPoint, travel);
        QFETCH(bool, opens);
        TouchDesk desk;
        QVERIFY(writePages(desk));
        QVERIFY(desk.start());

        drag(desk.window(), input, OnIcon, OnIcon + travel);
        QCOMPARE(desk.desktop->model().page(), 1);
        QCOMPARE(test::recordedLaunches().join(u'\n').contains(u"/bin/sh"), opens);
        QCOMPARE(desk.touch->mode(), int(DesktopTouch::Idle));
    }

    // The hold does not fire once a swipe has begun; a press that leaves the slop upward still holds.
    void holdWaitsOutASwipe()
    {
        TouchDesk desk;
        QVERIFY(writePages(desk));
        QVERIFY(desk.start());
        QWidget *window = desk.window();

        {
            MenuWatch watch(desk.touch);
            QTest::mousePress(window, Qt::LeftButton, {}, OnIcon + QPoint(150, 0));
            QTest::mouseMove(window, OnIcon + QPoint(120, 0));
            QTest::qWait(DesktopTouch::HoldMilliseconds + 250);
            QVERIFY(!watch.seen);
            QVERIFY(!window->findChild<MoveWindow *>()->isVisible()); // no pressed frame either
            QTest::mouseMove(window, OnIcon + QPoint(60, 0));
            QTest::mouseRelease(window, Qt::LeftButton, {}, OnIcon);
            QCOMPARE(desk.desktop->model().page(), 2);
        }
        {
            MenuWatch watch(desk.touch);
            QTest::mousePress(window, Qt::LeftButton, {}, OnIcon);
            QTest::mouseMove(window, OnIcon + QPoint(0, 40));
            QTRY_VERIFY(watch.seen);
            QTest::mouseRelease(window, Qt::LeftButton, {}, OnIcon + QPoint(0, 40));
            QCOMPARE(desk.desktop->model().page(), 2);
            QCOMPARE(test::recordedLaunches(), QStringList());
        }
    }

    // The slide never stands between the pen and the new page.
    void tapDuringTheSlideOpens_data()
    {
        QTest::addColumn<Input>("input");
        QTest::newRow("mouse") << Input::Mouse;
        QTest::newRow("touch screen") << Input::Touch;
    }

    void tapDuringTheSlideOpens()
    {
        QFETCH(Input, input);
        TouchDesk desk;
        QVERIFY(writePages(desk));
        QVERIFY(desk.start());

        swipeNext(desk.window(), input);
        PageSlide *slide = desk.touch->swipe().slide();
        QVERIFY(slide);
        QVERIFY(slide->isRunning());
        drag(desk.window(), input, OnIcon, OnIcon, 0);
        QVERIFY(!slide->isRunning());
        QTRY_COMPARE(test::recordedLaunches().size(), 1);
        QVERIFY(test::recordedLaunches().first().contains(u"/bin/true"));
        QCOMPARE(desk.desktop->model().page(), 2);
    }

    // Off in the touch settings, read again on reload.
    void offInTheSettings()
    {
        TouchDesk desk;
        QVERIFY(writePages(desk));
        QVERIFY(writeSwipeSetting(desk, 0));
        QVERIFY(desk.start());

        swipeNext(desk.window());
        QCOMPARE(desk.desktop->model().page(), 1);
        QCOMPARE(desk.desktop->model().history().count(), 1);
        // Without swipes a sideways press is a tap at the pen-down point, as it always was.
        drag(desk.window(), Input::Mouse, OnIcon, OnIcon + QPoint(120, 0));
        QTRY_COMPARE(test::recordedLaunches().size(), 1);

        QVERIFY(writeSwipeSetting(desk, 1));
        desk.desktop->reloadSettings();
        swipeNext(desk.window());
        QCOMPARE(desk.desktop->model().page(), 2);
        QVERIFY(writeSwipeSetting(desk, 0));
        desk.desktop->reloadSettings();
        swipePrevious(desk.window());
        QCOMPARE(desk.desktop->model().page(), 2);
    }

    // A press that takes up an item being moved carries it; it never turns the page.
    void movingItemIsNoSwipe()
    {
        TouchDesk desk;
        QVERIFY(writePages(desk));
        QVERIFY(desk.start());

        desk.touch->move(2);
        QCOMPARE(desk.touch->mode(), int(DesktopTouch::Moving));
        drag(desk.window(), Input::Mouse, OnIcon, OnIcon + QPoint(150, 0));
        QCOMPARE(desk.desktop->model().page(), 1);
        QCOMPARE(desk.touch->mode(), int(DesktopTouch::Idle));
        QCOMPARE(desk.desktop->model().slotTable().edges(2).left, 160);
        QCOMPARE(desk.desktop->model().history().count(), 1);
    }

    // Mid-slide both pages show side by side, the new one following the old; at the end the new page
    // alone, as composed.
    void slideFrames()
    {
        TouchDesk desk;
        QVERIFY(writePages(desk));
        QVERIFY(desk.start());
        QWidget *window = desk.window();

        swipeNext(window);
        PageSlide *slide = desk.touch->swipe().slide();
        QVERIFY(slide && slide->isRunning());
        QVERIFY(slide->frameInterval() >= 4 && slide->frameInterval() <= 50);
        QCOMPARE(slide->geometry(), desk.desktop->frame().rect());

        const int y = BandTop + BandHeight / 2;
        slide->showAt(PageSlide::DurationMs / 6);
        int offset = slide->offset();
        QVERIFY2(offset > 10 && offset < Width - 10, qPrintable(QString::number(offset)));
        QImage frame = window->grab().toImage();
        QCOMPARE(frame.pixel(Width - offset - 3, y), PageColours[1]);
        QCOMPARE(frame.pixel(Width - offset + 3, y), PageColours[2]);
        // The new page's icon arrives with it, as composed.
        QCOMPARE(frame.pixel(Width - offset + 26, 26), desk.desktop->frame().pixel(26, 26));
        if (!qEnvironmentVariableIsEmpty("KYR_SWIPE_FRAMES"))
            frame.save(qEnvironmentVariable("KYR_SWIPE_FRAMES") + QStringLiteral("/next.png"));

        // Later frames are further along.
        slide->showAt(PageSlide::DurationMs / 2);
        QVERIFY(slide->offset() > offset);
        QTRY_VERIFY(!slide->isRunning());
        QCOMPARE(window->grab().toImage().pixel(120, y), PageColours[2]);

        swipePrevious(window);
        QVERIFY(slide->isRunning());
        slide->showAt(PageSlide::DurationMs / 6);
        offset = slide->offset();
        frame = window->grab().toImage();
        QCOMPARE(frame.pixel(offset - 3, y), PageColours[1]);
        QCOMPARE(frame.pixel(offset + 3, y), PageColours[2]);
        if (!qEnvironmentVariableIsEmpty("KYR_SWIPE_FRAMES"))
            frame.save(qEnvironmentVariable("KYR_SWIPE_FRAMES") + QStringLiteral("/previous.png"));
        slide->showAt(PageSlide::DurationMs);
        QVERIFY(!slide->isRunning());
        QCOMPARE(window->grab().toImage().pixel(120, y), PageColours[1]);
    }
};

KYR_TEST_MAIN(DesktopSwipeTest)
#include "tst_desktopswipe.moc"
