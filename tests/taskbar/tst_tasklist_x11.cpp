// The task list over real windows on a private Xvfb: three xlogo clients listed, switched to, sent back and
// closed, under openbox and without a window manager.
#include "platform/X11Windows.h"
#include "taskbar/TaskbarServices.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"
#include "tests/taskbar/X11Fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

constexpr int Clients = 3;

QString titleOf(int i)
{
    return QStringLiteral("Logo %1").arg(i + 1);
}

std::optional<TaskEntry> entryTitled(const std::vector<TaskEntry> &entries, const QString &title)
{
    for (const TaskEntry &entry : entries) {
        if (entry.text == title)
            return entry;
    }
    return std::nullopt;
}

} // namespace

class TaskListX11Test : public QObject
{
    Q_OBJECT

private slots:
    void taskList_data()
    {
        QTest::addColumn<bool>("withWindowManager");
        QTest::newRow("openbox") << true;
        QTest::newRow("no window manager") << false;
    }

    void taskList()
    {
        QFETCH(bool, withWindowManager);
        const QString xlogo = QStandardPaths::findExecutable(QStringLiteral("xlogo"));
        if (xlogo.isEmpty())
            QSKIP("xlogo (x11-apps) is not installed");
        PrivateDisplay display;
        if (!display.start(480, 640))
            QSKIP("no Xvfb to run on");
        std::array<OwnedProcess, Clients> logos;
        for (int i = 0; i < Clients; ++i) {
            logos[size_t(i)].setProcessEnvironment(displayEnvironment(display.name(), QString()));
            logos[size_t(i)].start(xlogo, {QStringLiteral("-title"), titleOf(i), QStringLiteral("-geometry"),
                                           QStringLiteral("100x100+%1+60").arg(20 + i * 120)});
            QVERIFY(logos[size_t(i)].waitForStarted());
        }
        // The clients are mapped before the window manager starts, which takes them over as it starts: a
        // window mapped while openbox is still starting up can stay unmanaged (seen under load).
        {
            const std::unique_ptr<WindowService> bare = makeX11WindowService(display.name());
            QVERIFY(bare);
            QTRY_VERIFY_WITH_TIMEOUT(bare->taskWindows().size() == size_t(Clients), 15000);
        }
        OwnedProcess windowManager;
        if (withWindowManager) {
            if (!startOpenbox(display, windowManager))
                QSKIP("openbox is not installed");
            QTRY_VERIFY(!display.cardinals(display.root(), "_NET_SUPPORTING_WM_CHECK").empty());
            QTRY_VERIFY_WITH_TIMEOUT(
                display.cardinals(display.root(), "_NET_CLIENT_LIST").size() == size_t(Clients), 15000);
        }
        std::unique_ptr<WindowService> windows = makeX11WindowService(display.name());
        QVERIFY(windows);
        setWindowServiceForTesting(windows.get());
        test::TempDataRoot root;
        TaskbarServices services(root.path());

        // Listed: the desktop entry, the three windows, the separator and the unload entry.
        std::vector<TaskEntry> entries;
        QTRY_VERIFY_WITH_TIMEOUT((entries = services.currentTasks()).size() == size_t(Clients + 3), 15000);
        for (int i = 0; i < Clients; ++i)
            QVERIFY2(entryTitled(entries, titleOf(i)), qPrintable(titleOf(i)));
        QCOMPARE(entries.front().kind, TaskEntry::Kind::Desktop);
        QCOMPARE(entries.back().kind, TaskEntry::Kind::Unload);

        // Switched: a tap on an entry's text brings its window to the front.
        // (the window manager may still be giving the focus to the window that came up last: the request is
        // made again until it holds)
        const auto switchTo = [&services, &windows](const TaskEntry &entry) {
            services.actOnTask(entry, taskChoice(entry, 10, 200, 0));
            QTest::qWait(100);
            return windows->activeWindow();
        };
        const TaskEntry second = *entryTitled(entries, titleOf(1));
        QTRY_COMPARE_WITH_TIMEOUT(switchTo(second), second.window, 10000);
        const TaskEntry first = *entryTitled(entries, titleOf(0));
        QTRY_COMPARE_WITH_TIMEOUT(switchTo(first), first.window, 10000);

        // The entry of the window in front sends it back.
        QCOMPARE(int(taskChoice(first, 10, 200, windows->activeWindow())), int(TaskChoice::SendBack));
        services.actOnTask(first, TaskChoice::SendBack);
        QTRY_VERIFY_WITH_TIMEOUT(!display.viewable(first.window), 10000);

        // Closed: the close mark asks the program to close, and it ends; the others stay.
        const TaskEntry third = *entryTitled(entries, titleOf(2));
        services.actOnTask(third, taskChoice(third, 250, 200, 0));
        QVERIFY(logos[2].waitForFinished(10000));
        QCOMPARE(logos[2].exitStatus(), QProcess::NormalExit);
        QTRY_VERIFY_WITH_TIMEOUT(!entryTitled(services.currentTasks(), titleOf(2)), 10000);
        QCOMPARE(logos[0].state(), QProcess::Running);
        QCOMPARE(logos[1].state(), QProcess::Running);
        setWindowServiceForTesting(nullptr);
    }
};

KYR_TEST_MAIN(TaskListX11Test)
#include "tst_tasklist_x11.moc"
