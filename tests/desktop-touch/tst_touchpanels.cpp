// The calendar and tasks panels under the pen, with libpim: the scroll arrows scroll and never hold, a
// hold on a row opens the row's menu, the title's category menu filters the rows, a task's check box
// completes the task the row showed, Delete asks and deletes that task and keeps the rest of the file. One
// data root for the whole process: libpim keeps the store it opened first.
#include "desktop/touch/ContextMenu.h"
#include "platform/AskService.h"
#include "tests/desktop-touch/TouchFixture.h"
#include "tests/support/TestMain.h"

#include <QDate>

using namespace kyr;
using test::MenuWatch;
using test::TouchDesk;

namespace {

QByteArray calendarFile(const QByteArray &components)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + components + "END:VCALENDAR\r\n";
}

QList<int> commandsOf(ContextPopup popup)
{
    std::unique_ptr<QMenu> menu(buildContextMenu(popup, {}));
    QList<int> numbers;
    for (const auto &pair : test::menuCommands(menu.get()))
        numbers << pair.first;
    return numbers;
}

QRect rowShowing(const panels::PanelState &state, const char *text)
{
    for (const auto &place : state.geometry().rows) {
        if (state.rows().at(size_t(place.index)).text.contains(QLatin1String(text)))
            return place.rect;
    }
    return {};
}

} // namespace

class TouchPanelsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("KYR_SCREEN", "240x320"); }

    void panelsUnderThePen()
    {
        TouchDesk desk;
        const QByteArray day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
        QByteArray events;
        for (const char *uid : {"a", "b", "c", "d"})
            events += QByteArray("BEGIN:VEVENT\r\nUID:") + uid +
                      "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + day + "T235800\r\nDTEND:" + day +
                      "T235900\r\nSUMMARY:Meeting " + uid + "\r\n" +
                      (uid[0] == 'a' ? "CATEGORIES:Work & Play\r\n" : "") + "END:VEVENT\r\n";
        QByteArray todos;
        for (const char *uid : {"milk", "bread"})
            todos += QByteArray("BEGIN:VTODO\r\nUID:") + uid +
                     "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Buy " + uid + "\r\nX-KEEP:yes\r\nEND:VTODO\r\n";
        QVERIFY(desk.root.writeBytes(QStringLiteral("User/PIM/calendar.ics"), calendarFile(events)));
        QVERIFY(desk.root.writeBytes(QStringLiteral("User/PIM/tasks.ics"), calendarFile(todos)));
        PageLayout layout;
        layout.calendar = PanelLayout{20, 10, 200, 2, {255, 255, 255}, {}, 0};
        layout.tasks = PanelLayout{150, 10, 200, 3, {255, 255, 255}, {}, 0};
        QVERIFY(writePageLayout(desk.layoutPath(1), layout));
        QVERIFY(desk.start(true));

        // The arrow scrolls; held, it opens no menu.
        const auto &calendar = desk.pim->state(Panel::Calendar);
        QVERIFY(calendar.geometry().scrollDown.has_value());
        const QPoint arrow = calendar.geometry().scrollDown->center();
        {
            MenuWatch watch(desk.touch);
            QTest::mousePress(desk.window(), Qt::LeftButton, {}, arrow);
            QTest::qWait(DesktopTouch::HoldMilliseconds + 200);
            QTest::mouseRelease(desk.window(), Qt::LeftButton, {}, arrow);
            QVERIFY(!watch.seen);
            QCOMPARE(calendar.firstVisible(), 1);
        }
        {
            MenuWatch onRow(desk.touch);
            desk.touch->holdAt(calendar.geometry().rows.front().rect.center());
            QVERIFY(onRow.seen);
            QCOMPARE(onRow.commandNumbers(), commandsOf(ContextPopup::CalendarItem));
            QCOMPARE(desk.touch->currentItem(), int(CalendarPanelItem));
        }

        // The title offers every category of the store below "All Categories"; one chosen filters the panel.
        const QPoint title = calendar.geometry().title.center();
        {
            MenuWatch watch(desk.touch, panels::FirstCategoryCommand);
            QTest::mousePress(desk.window(), Qt::LeftButton, {}, title);
            QTest::mouseRelease(desk.window(), Qt::LeftButton, {}, title);
            QVERIFY(watch.seen);
            QCOMPARE(watch.commandNumbers(),
                     (QList<int>{panels::AllCategoriesCommand, panels::FirstCategoryCommand}));
            QCOMPARE(calendar.category(), QStringLiteral("Work & Play"));
            QVERIFY(!desk.touch->openMenu());
        }
        desk.desktop->fullRefresh();
        QCOMPARE(calendar.rows().size(), std::size_t(1));
        QVERIFY(calendar.rows().front().text.contains(QLatin1String("Meeting a")));
        {
            MenuWatch watch(desk.touch, panels::AllCategoriesCommand);
            QTest::mousePress(desk.window(), Qt::LeftButton, {}, calendar.geometry().title.center());
            QTest::mouseRelease(desk.window(), Qt::LeftButton, {}, calendar.geometry().title.center());
            QVERIFY(watch.seen);
        }
        desk.desktop->fullRefresh();
        QCOMPARE(calendar.rows().size(), std::size_t(4));

        // The check box completes the task.
        const auto &tasks = desk.pim->state(Panel::Tasks);
        const QRect milk = rowShowing(tasks, "milk");
        QVERIFY(!milk.isEmpty());
        desk.tap({milk.left() + 3, milk.center().y()});
        const QByteArray completed = desk.root.readBytes(QStringLiteral("User/PIM/tasks.ics"));
        QVERIFY2(completed.contains("STATUS:COMPLETED"), completed.constData());
        QVERIFY(completed.contains("X-KEEP:yes"));

        // Delete acts on the task the row showed at the hold, after asking.
        QTRY_COMPARE(tasks.rows().size(), std::size_t(1));
        desk.desktop->fullRefresh();
        const QRect bread = rowShowing(tasks, "bread");
        QVERIFY(!bread.isEmpty());
        MenuWatch watch(desk.touch);
        desk.touch->holdAt(bread.center());
        QCOMPARE(watch.commandNumbers(), commandsOf(ContextPopup::TasksItem));
        queueFakeAnswer(Answer::No);
        desk.touch->runCommand(CommandDeleteTask);
        QVERIFY(desk.root.readBytes(QStringLiteral("User/PIM/tasks.ics")).contains("bread"));
        queueFakeAnswer(Answer::Yes);
        desk.touch->runCommand(CommandDeleteTask);
        const QByteArray after = desk.root.readBytes(QStringLiteral("User/PIM/tasks.ics"));
        QVERIFY(!after.contains("UID:bread"));
        QVERIFY(after.contains("UID:milk"));
    }
};

KYR_TEST_MAIN(TouchPanelsTest)
#include "tst_touchpanels.moc"
