// A press of the pen as a swipe, a tap or a hold, on screens of two sizes, and the existing page a swipe
// turns to.
#include "desktop/model/PageLayout.h"
#include "desktop/touch/SwipeRules.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QTemporaryDir>

using namespace kyr;

Q_DECLARE_METATYPE(SwipeDirection)

class SwipeRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void pressesAsSwipes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QPoint>>("path"); // pen down, moves, pen up
        QTest::addColumn<bool>("swipe");         // neither a tap nor a hold follows
        QTest::addColumn<SwipeDirection>("direction");

        const auto row = [](const char *name, int width, QList<QPoint> path, bool swipe, SwipeDirection d) {
            QTest::newRow(name) << width << path << swipe << d;
        };
        row("right to left: next", 240, {{200, 100}, {170, 104}, {100, 110}}, true, SwipeDirection::Next);
        row("left to right: previous", 240, {{20, 100}, {60, 96}, {180, 90}}, true, SwipeDirection::Previous);
        row("lifted far away without moves", 240, {{200, 100}, {100, 100}}, true, SwipeDirection::Next);
        row("a few pixels: a tap", 240, {{100, 100}, {105, 103}, {108, 102}}, false, SwipeDirection::None);
        row("vertical", 240, {{100, 100}, {102, 130}, {104, 220}}, false, SwipeDirection::None);
        row("diagonal", 240, {{100, 100}, {130, 130}, {200, 200}}, false, SwipeDirection::None);
        // Once vertical, the press stays with the pen rules even if it turns sideways.
        row("vertical, then sideways", 240, {{200, 100}, {200, 120}, {20, 120}}, false, SwipeDirection::None);
        row("sideways but short", 240, {{100, 100}, {115, 100}, {140, 100}}, true, SwipeDirection::None);
        row("sideways, then steep at the end", 240, {{200, 100}, {170, 100}, {140, 190}}, true,
            SwipeDirection::None);
        // The same 60 pixels are a quarter of a small screen but an eighth of a large one.
        row("60 px of 240", 240, {{150, 100}, {90, 100}}, true, SwipeDirection::Next);
        row("60 px of 480", 480, {{150, 100}, {90, 100}}, true, SwipeDirection::None);
        row("8 px of 240 is a tap", 240, {{150, 100}, {142, 100}}, false, SwipeDirection::None);
        row("12 px of 240 starts a swipe", 240, {{150, 100}, {138, 100}}, true, SwipeDirection::None);
        row("12 px of 480 is a tap", 480, {{150, 100}, {138, 100}}, false, SwipeDirection::None);
    }

    void pressesAsSwipes()
    {
        QFETCH(int, width);
        QFETCH(QList<QPoint>, path);
        QFETCH(bool, swipe);
        QFETCH(SwipeDirection, direction);

        SwipeTracker tracker;
        tracker.begin(path.first(), width);
        QCOMPARE(tracker.state(), SwipeTracker::State::Undecided);
        int startedAt = -1;
        for (qsizetype i = 1; i + 1 < path.size(); ++i) {
            if (tracker.move(path.at(i))) {
                QCOMPARE(startedAt, -1); // a swipe begins once
                startedAt = int(i);
            }
        }
        if (path.size() > 2)
            QCOMPARE(tracker.isSwiping(), swipe && startedAt != -1);
        (void)tracker.move(path.last());
        QCOMPARE(tracker.isSwiping(), swipe);
        QCOMPARE(tracker.end(path.last()), direction);
        QCOMPARE(tracker.state(), SwipeTracker::State::Idle);
        QVERIFY(!tracker.move(path.last() + QPoint(200, 0))); // nothing follows after the pen is up
    }

    void cancelledPressIsNoSwipe()
    {
        SwipeTracker tracker;
        tracker.begin({200, 100}, 240);
        tracker.cancel();
        QVERIFY(!tracker.move({100, 100}));
        QCOMPARE(tracker.end({20, 100}), SwipeDirection::None);
    }

    void pageTurnedTo_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<SwipeDirection>("direction");
        QTest::addColumn<int>("expected"); // 0: none

        // Pages 1, 2, 5 and 7 exist.
        QTest::newRow("1 next") << 1 << SwipeDirection::Next << 2;
        QTest::newRow("2 next skips the gap") << 2 << SwipeDirection::Next << 5;
        QTest::newRow("7 next: none past the last") << 7 << SwipeDirection::Next << 0;
        QTest::newRow("7 previous") << 7 << SwipeDirection::Previous << 5;
        QTest::newRow("5 previous skips the gap") << 5 << SwipeDirection::Previous << 2;
        QTest::newRow("1 previous: none before the first") << 1 << SwipeDirection::Previous << 0;
        QTest::newRow("from a page that is not there, next") << 3 << SwipeDirection::Next << 5;
        QTest::newRow("from a page that is not there, previous") << 3 << SwipeDirection::Previous << 2;
        QTest::newRow("beyond the last, previous") << 40 << SwipeDirection::Previous << 7;
        QTest::newRow("no direction") << 2 << SwipeDirection::None << 0;
    }

    void pageTurnedTo()
    {
        QFETCH(int, current);
        QFETCH(SwipeDirection, direction);
        QFETCH(int, expected);
        const std::optional<int> page = swipeTarget(current, direction, {1, 2, 5, 7});
        QCOMPARE(page.value_or(0), expected);
    }

    // A page exists when both its folder and its layout file do: only then can it be entered without the
    // question whether to copy the current page.
    void existingPagesOfAThemeFolder()
    {
        QTemporaryDir dir;
        const QString theme = dir.filePath(QStringLiteral("Desk"));
        QVERIFY(QDir().mkpath(theme));
        const auto touch = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly);
        };
        for (int page : {2, 10, 99}) {
            QVERIFY(QDir().mkpath(pageFolderPath(theme, page)));
            QVERIFY(touch(pageLayoutPath(theme, page)));
        }
        QVERIFY(QDir().mkpath(pageFolderPath(theme, 3))); // a folder without a layout
        QVERIFY(touch(pageLayoutPath(theme, 4)));         // a layout without a folder
        QVERIFY(QDir().mkpath(pageFolderPath(theme, 5)));
        QVERIFY(QDir().mkpath(pageLayoutPath(theme, 5))); // a "layout" that is a folder
        QVERIFY(QDir().mkpath(theme + QStringLiteral("/VPage100")));
        QVERIFY(touch(theme + QStringLiteral("/VPage100.pdx")));

        QCOMPARE(existingPages(theme), QList<int>({1, 2, 10, 99}));
        QCOMPARE(existingPages(dir.filePath(QStringLiteral("Missing"))), QList<int>({1}));
        QCOMPARE(existingPages(QString()), QList<int>());
        QCOMPARE(pageLinkTarget(10), QStringLiteral("virtual page 10"));
    }
};

KYR_TEST_MAIN_CORE(SwipeRulesTest)
#include "tst_swiperules.moc"
