/*
 * Drives the event editor dialogs through their named child widgets against a temporary data root.
 * It checks the rows listed, the event files written or kept, and the messages the dialogs show.
 * Answers to questions come from the fake answer queue, and shown messages are read back from the
 * fake log. Two tests start kyr_events_test_desktop as a separate process and read its sends from
 * the log file after posting Close. One of them also runs a private system bus standing in for
 * logind and follows an action set in the editor all the way to its launch on wake.
 */
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "events/RunnerProtocol.h"
#include "events/editor/EventDialog.h"
#include "events/editor/EventManagerDialog.h"
#include "events/model/EventFiles.h"
#include "platform/AskService.h"
#include "platform/FakeLog.h"
#include "platform/MessageBus.h"
#include "tests/events/FakeSystemBus.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace kyr;
using namespace kyr::events;

namespace {

// Folder paths relative to the data root. The editor lists them as WAKEUP, SYNC_END and KYR_START.
const QString WakeupFolder = QStringLiteral("Event Manager/AppRunAfterWakeup/");
const QString SyncFolder = QStringLiteral("Event Manager/AppRunAfterSync/");
const QString StartFolder = QStringLiteral("Event Manager/AppRunAfterKYRStart/");

template <typename T>
T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

// The target is set as free text in the editable combo, and the event is picked by its visible
// label. An unknown label makes findText return -1, which leaves no event selected.
void fill(EventDialog &dialog, const QString &target, const QString &label)
{
    child<QComboBox>(&dialog, "targetBox")->setEditText(target);
    QComboBox *events = child<QComboBox>(&dialog, "eventBox");
    events->setCurrentIndex(events->findText(label));
}

// The texts of the messages the dialogs showed, oldest first.
QStringList messages()
{
    QStringList texts;
    for (const FakeCall &call : fakelog::recorded()) {
        // Each "ask" record holds the message text as its second value. value(1) gives an empty
        // string for a record with fewer values.
        if (call.kind == u"ask")
            texts << call.values.value(1);
    }
    return texts;
}

QStringList rows(EventManagerDialog &manager)
{
    QStringList result;
    QTreeWidget *list = child<QTreeWidget>(&manager, "eventList");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        result << list->topLevelItem(i)->text(0) + u'|' + list->topLevelItem(i)->text(1);
    return result;
}

void selectRow(EventManagerDialog &manager, int row)
{
    QTreeWidget *list = child<QTreeWidget>(&manager, "eventList");
    list->setCurrentItem(list->topLevelItem(row));
}

// Runs act on the event dialog once it is open (it runs its own loop).
void whenDialogOpens(const std::function<void(EventDialog &)> &act)
{
    // The zero timer fires inside the modal loop that the following button click starts. qWaitFor
    // spins events until the active modal widget is an EventDialog, and only then is act handed
    // that dialog. A failing QVERIFY returns only from this lambda, so on timeout act is skipped
    // and the test is marked failed.
    QTimer::singleShot(0, [act] {
        QVERIFY(
            QTest::qWaitFor([] { return dynamic_cast<EventDialog *>(QApplication::activeModalWidget()); }));
        act(*dynamic_cast<EventDialog *>(QApplication::activeModalWidget()));
    });
}

// A data root with the editor's event folders and a program to run.
bool prepare(const test::TempDataRoot &root)
{
    // The wake-up and start folders are created but the sync folder is not.
    // editNeverLosesTheAction relies on that missing folder to make a save fail. bin/backup is the
    // target program the tests register.
    return QDir().mkpath(root.filePath(WakeupFolder)) && QDir().mkpath(root.filePath(StartFolder)) &&
           root.writeBytes("bin/backup", "#!/bin/sh\n");
}

} // namespace

class EventEditorTest : public QObject
{
    Q_OBJECT

private slots:
    // Clearing the log before each test means messages() and the launch checks see only this
    // test's records.
    void init() { fakelog::clear(); }

    void listsTheOfferedEvents()
    {
        test::TempDataRoot root;
        QVERIFY(prepare(root));
        // Five files in four folders. The restore file never becomes a row. The expected list
        // shows rows grouped by event in the order wake, sync, start, with mail before xterm
        // within the wake group.
        QVERIFY(root.writeUtf16(StartFolder + "xterm.event", "/usr/bin/xterm"));
        QVERIFY(root.writeUtf16(WakeupFolder + "xterm.event", "/usr/bin/xterm"));
        QVERIFY(root.writeUtf16(WakeupFolder + "mail.event", "/usr/bin/mail"));
        QVERIFY(root.writeUtf16(SyncFolder + "Virtual Page 2,1.event", "Virtual Page 2,1"));
        QVERIFY(root.writeUtf16("Event Manager/AppRunAfterRestore/r.event", "/usr/bin/r"));
        // Marking a file failing puts the reason in its row's tooltip and gives the row an icon;
        // unmarked rows have no tooltip.
        markFailing(root.filePath(WakeupFolder + "mail.event"), u"is not a file that can be read");
        EventManagerDialog manager(root.path());
        QCOMPARE(rows(manager), QStringList({"mail|WAKEUP", "xterm|WAKEUP", "Virtual Page 2,1|SYNC_END",
                                             "xterm|KYR_START"}));
        QTreeWidget *list = child<QTreeWidget>(&manager, "eventList");
        QVERIFY(list->topLevelItem(0)->toolTip(0).contains("is not a file that can be read"));
        QVERIFY(!list->topLevelItem(0)->icon(0).isNull());
        QVERIFY(list->topLevelItem(1)->toolTip(0).isEmpty());
        // Nothing is selected at first, so edit is disabled. Selecting a row enables both edit and
        // remove.
        QVERIFY(!child<QPushButton>(&manager, "editButton")->isEnabled());
        selectRow(manager, 1);
        QVERIFY(child<QPushButton>(&manager, "editButton")->isEnabled());
        QVERIFY(child<QPushButton>(&manager, "removeButton")->isEnabled());
    }

    // New: the action is written and the running desktop is asked to register the runner again.
    void newActionIsSavedAndRegistered()
    {
        test::TempDataRoot root;
        QVERIFY(prepare(root));
        QProcess desktop;
        desktop.start(QCoreApplication::applicationDirPath() + "/kyr_events_test_desktop");
        const QString desktopClass = QString::fromUtf16(DesktopWindowClass);
        QVERIFY(QTest::qWaitFor([&] { return bus::windowExists(desktopClass); }, 15000));

        EventManagerDialog manager(root.path());
        whenDialogOpens([&root](EventDialog &dialog) {
            QCOMPARE(dialog.windowTitle(), QString("New System Event"));
            fill(dialog, root.filePath("bin/backup"), "WAKEUP");
            child<QPushButton>(&dialog, "okButton")->click();
        });
        child<QPushButton>(&manager, "newButton")->click();
        // The file is named after the target's base name and holds the full target path as UTF-16.
        QCOMPARE(rows(manager), QStringList{"backup|WAKEUP"});
        QCOMPARE(root.readBytes(WakeupFolder + "backup.event"),
                 test::utf16(root.filePath("bin/backup").toLatin1()));

        bus::post(desktopClass, MessageClose);
        QVERIFY(desktop.waitForFinished(15000));
        QStringList sends;
        for (const FakeCall &call : fakelog::readLogFile()) {
            if (call.kind == u"desktop-send")
                sends << call.values.join(u'|');
        }
        QCOMPARE(sends,
                 QStringList{QStringLiteral("%1|%2|0").arg(MessageUser).arg(DesktopRegisterEventRunner)});
    }

    // The whole road on the fakes: an action set in the editor runs when the machine wakes. The stand-in
    // desktop registers the runner as the desktop does; the test plays logind on its own system bus.
    void actionSetInTheEditorRunsOnWake()
    {
        test::TempDataRoot root;
        QVERIFY(prepare(root));
        test::FakeSystemBus systemBus;
        QVERIFY(systemBus.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", systemBus.address());
        QProcess desktop;
        desktop.setProcessEnvironment(environment);
        desktop.start(QCoreApplication::applicationDirPath() + "/kyr_events_test_desktop", {"--events"});
        const QString desktopClass = QString::fromUtf16(DesktopWindowClass);
        const QString runner = QString::fromUtf16(RunnerClass);
        QVERIFY(QTest::qWaitFor([&] { return bus::windowExists(desktopClass); }, 15000));
        // Registration with no watched actions starts no watcher, so the runner's window does not
        // exist yet.
        QVERIFY(!bus::windowExists(runner)); // no actions yet

        EventManagerDialog manager(root.path());
        whenDialogOpens([&root](EventDialog &dialog) {
            fill(dialog, root.filePath("bin/backup"), "WAKEUP");
            child<QPushButton>(&dialog, "okButton")->click();
        });
        child<QPushButton>(&manager, "newButton")->click();
        QVERIFY(QTest::qWaitFor(
            [&] { return bus::text(runner, RunnerWatchedEvents) == u"AppRunAfterWakeup"; }, 15000));

        // Sleep then wake, with a short pause between them, as logind signals. The watcher should
        // then launch the target with the event name as its argument, and the fake launcher
        // records that as the program followed by its arguments.
        QVERIFY(systemBus.prepareForSleep(true));
        QTest::qWait(300);
        QVERIFY(systemBus.prepareForSleep(false));
        const QStringList expected{root.filePath("bin/backup"), "AppRunAfterWakeup"};
        const auto ran = [&expected] {
            for (const FakeCall &call : fakelog::readLogFile()) {
                if (call.kind == u"launch" && call.values == expected)
                    return true;
            }
            return false;
        };
        QVERIFY(QTest::qWaitFor(ran, 15000));

        // The desktop's end ends the watcher.
        bus::post(desktopClass, MessageClose);
        QVERIFY(desktop.waitForFinished(15000));
        QVERIFY(QTest::qWaitFor([&] { return !bus::windowExists(runner); }, 15000));
    }

    // OK with nothing usable keeps the dialog open, says why, and writes nothing.
    void unusableTargetsAreRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("label");
        // Each row is a target and an event label the editor must refuse. A directive or a page
        // command is refused at start-up. "Virtual Page 0" and "Virtual Page 2,100" fail page
        // parsing: page 0 and layer 100 are both rejected.
        QTest::newRow("empty") << ""
                               << "WAKEUP";
        QTest::newRow("blank") << "   "
                               << "SYNC_END";
        QTest::newRow("directive at start") << "@today"
                                            << "KYR_START";
        QTest::newRow("page at start") << "Virtual Page 2,1"
                                       << "KYR_START";
        QTest::newRow("no such page") << "Virtual Page 0"
                                      << "WAKEUP";
        QTest::newRow("no such layer") << "Virtual Page 2,100"
                                       << "WAKEUP";
    }
    void unusableTargetsAreRefused()
    {
        QFETCH(QString, target);
        QFETCH(QString, label);
        test::TempDataRoot root;
        QVERIFY(prepare(root));
        // A dialog for a new action: no parent, empty name, default action.
        EventDialog dialog(nullptr, root.path(), QString(), EventAction{});
        dialog.show();
        fill(dialog, target, label);
        child<QPushButton>(&dialog, "okButton")->click();
        QVERIFY(dialog.isVisible());
        // Each refusal shows exactly one message. No file appears in the wake-up or start folders;
        // the sync folder does not exist in this root.
        QCOMPARE(messages().size(), 1);
        QVERIFY(eventFiles(root.path(), Wakeup).isEmpty());
        QVERIFY(eventFiles(root.path(), DesktopStart).isEmpty());
    }

    // Changing an action writes its new file before the old one goes: a write that fails loses nothing.
    void editNeverLosesTheAction()
    {
        test::TempDataRoot root;
        QVERIFY(prepare(root));
        const QString target = root.filePath("bin/backup");
        const QString oldPath = root.filePath(WakeupFolder + "backup.event");
        QVERIFY(root.writeUtf16(WakeupFolder + "backup.event", target));
        EventManagerDialog manager(root.path());
        selectRow(manager, 0);

        // The synchronisation folder is missing: the write fails.
        whenDialogOpens([&target](EventDialog &dialog) {
            QCOMPARE(dialog.windowTitle(), QString("Edit System Event"));
            QCOMPARE(child<QComboBox>(&dialog, "targetBox")->currentText(), target);
            fill(dialog, target, "SYNC_END");
            child<QPushButton>(&dialog, "okButton")->click();
            QVERIFY(dialog.isVisible());
            QVERIFY(messages().value(0).startsWith("The event could not be saved"));
            child<QPushButton>(&dialog, "cancelButton")->click();
        });
        child<QPushButton>(&manager, "editButton")->click();
        QCOMPARE(root.readBytes(WakeupFolder + "backup.event"), test::utf16(target.toLatin1()));
        QCOMPARE(rows(manager), QStringList{"backup|WAKEUP"});

        // With the folder there, the action moves.
        QVERIFY(QDir().mkpath(root.filePath(SyncFolder)));
        whenDialogOpens([&target](EventDialog &dialog) {
            fill(dialog, target, "SYNC_END");
            child<QPushButton>(&dialog, "okButton")->click();
        });
        selectRow(manager, 0);
        child<QPushButton>(&manager, "editButton")->click();
        // Once the write succeeds, the old file is removed and the new one holds the same target.
        QVERIFY(!QFile::exists(oldPath));
        QCOMPARE(root.readBytes(SyncFolder + "backup.event"), test::utf16(target.toLatin1()));
        QCOMPARE(rows(manager), QStringList{"backup|SYNC_END"});
    }

    // Another action of the same name is replaced only when the user says so.
    void sameNameAsks()
    {
        test::TempDataRoot root;
        QVERIFY(prepare(root));
        QVERIFY(root.writeUtf16(WakeupFolder + "backup.event", "/opt/old/backup"));
        EventDialog dialog(nullptr, root.path(), QString(), EventAction{});
        dialog.show();
        fill(dialog, root.filePath("bin/backup"), "WAKEUP");
        // The queued answer is used by the replace question. No keeps the dialog open and the old
        // file unchanged; Yes accepts the dialog and overwrites the file with the new target.
        queueFakeAnswer(Answer::No);
        child<QPushButton>(&dialog, "okButton")->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(root.readBytes(WakeupFolder + "backup.event"), test::utf16("/opt/old/backup"));
        queueFakeAnswer(Answer::Yes);
        child<QPushButton>(&dialog, "okButton")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(root.readBytes(WakeupFolder + "backup.event"),
                 test::utf16(root.filePath("bin/backup").toLatin1()));
    }

    void removeAsksFirst()
    {
        test::TempDataRoot root;
        QVERIFY(prepare(root));
        QVERIFY(root.writeUtf16(WakeupFolder + "backup.event", "/opt/backup"));
        // A failing mark does not block removal. No keeps the row; Yes removes both the row and
        // the file, and with no rows left the remove button turns off.
        markFailing(root.filePath(WakeupFolder + "backup.event"), u"could not be started");
        EventManagerDialog manager(root.path());
        selectRow(manager, 0);
        queueFakeAnswer(Answer::No);
        child<QPushButton>(&manager, "removeButton")->click();
        QCOMPARE(rows(manager).size(), 1);
        queueFakeAnswer(Answer::Yes);
        child<QPushButton>(&manager, "removeButton")->click();
        QVERIFY(rows(manager).isEmpty());
        QVERIFY(QDir(root.filePath(WakeupFolder)).entryList(QDir::Files).isEmpty());
        QVERIFY(!child<QPushButton>(&manager, "removeButton")->isEnabled());
    }
};

KYR_TEST_MAIN(EventEditorTest)
#include "tst_eventeditor.moc"
