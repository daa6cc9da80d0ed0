/*
 * Checks how "@" targets become directives and what running them starts, plus the iCalendar store
 * and the new-task dialog. matchDirective maps a target to a parameter string, and
 * executeDirective acts on it. Its launches and new-item requests land in fakelog, so each test
 * clears that log before it runs and compares the calls afterwards. Every test works in its own
 * TempDataRoot. The XDG variables are pointed into that root so that only the desktop entries
 * written here are found. The store tests read the written files back byte for byte.
 */
#include "library/directives/Directives.h"
#include "library/directives/NewItemDialog.h"
#include "pim/IcsStore.h"
#include "platform/FakeLog.h"
#include "platform/Folders.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

using namespace kyr;

namespace {

QByteArray settingsEntry(const char *name, const char *categories)
{
    return QByteArray("[Desktop Entry]\nType=Application\nName=") + name +
           "\nExec=tool\nCategories=" + categories + "\n";
}

// Gives an empty array when the file cannot be opened, so a store that was never written compares
// as empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class DirectivesTest : public QObject
{
    Q_OBJECT

private slots:
    // Matching ignores case and allows words after the directive. "@powergauge" is expected to
    // match the powerg entry rather than the power one, but "@sounds" alone and "@newtask" match
    // nothing.
    void table_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("parameter"); // empty: not a directive
        QTest::newRow("clock") << "@clock"
                               << "cplmain.cpl,16,0";
        QTest::newRow("words may follow") << "@clock and more"
                                          << "cplmain.cpl,16,0";
        QTest::newRow("capitals") << "@TODAY"
                                  << "cplmain.cpl,13,0";
        QTest::newRow("powerg before power") << "@powergauge"
                                             << "powerg.cpl,0,4";
        QTest::newRow("power") << "@powerful"
                               << "cplmain.cpl,3,0";
        QTest::newRow("bluetooth") << "@bluetooth"
                                   << "btconfigce.cpl,0,1";
        QTest::newRow("audio") << "@Audio"
                               << "tone.cpl,0,2";
        QTest::newRow("itask") << "@itask"
                               << "itask.cpl,0,3";
        QTest::newRow("owner") << "@owner information"
                               << "cplmain.cpl,2,0";
        QTest::newRow("regional") << "@regional settings"
                                  << "cplmain.cpl,18,0";
        QTest::newRow("sounds") << "@sounds & notifications"
                                << "cplmain.cpl,9,0";
        QTest::newRow("sounds cut short") << "@sounds"
                                          << "";
        QTest::newRow("new task") << "@new task" << QString::fromUtf16(NewTaskClass);
        QTest::newRow("new appointment") << "@NEW APPOINTMENT" << QString::fromUtf16(NewAppointmentClass);
        QTest::newRow("new alone") << "@new"
                                   << "";
        QTest::newRow("new task without its space") << "@newtask"
                                                    << "";
        QTest::newRow("at sign") << "@"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("a path") << "/usr/bin/clock"
                                << "";
    }

    // Checks both the parsed parameter and that running the target returns 1 exactly for the rows
    // that have a parameter.
    void table()
    {
        QFETCH(QString, target);
        QFETCH(QString, parameter);
        const auto directive = matchDirective(target);
        QCOMPARE(directive ? directive->parameter : QString(), parameter);
        QCOMPARE(executeDirectiveIsMatch(target), !parameter.isEmpty());
    }

    void settingsPagesOpenTheFittingEntry_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("launched"); // relative to the test's applications folder, or absolute
        QTest::newRow("known page") << "@clock"
                                    << "gnome-datetime-panel.desktop";
        QTest::newRow("found by its words") << "@audio"
                                            << "mixer.desktop";
        QTest::newRow("not a settings entry") << "@network"
                                              << "";
        QTest::newRow("the shell's own page") << "@today"
                                              << "/Settings.exe";
        QTest::newRow("override") << "@bluetooth"
                                  << "/opt/bt/manager";
    }

    // applets.dat is written as UTF-16 with two lines. The second line carries a path after a
    // space, and the "override" row expects that path to be launched. Running the directive
    // returns 1 even for "@network", which is expected to launch nothing, and any other row
    // expects exactly one launch.
    void settingsPagesOpenTheFittingEntry()
    {
        QFETCH(QString, target);
        QFETCH(QString, launched);
        test::TempDataRoot root;
        const QString apps = root.filePath(QStringLiteral("share/applications/"));
        QVERIFY(root.writeBytes("share/applications/gnome-datetime-panel.desktop",
                                settingsEntry("Date & Time", "GNOME;Settings;")));
        QVERIFY(root.writeBytes("share/applications/mixer.desktop",
                                settingsEntry("Sound Mixer", "AudioVideo;Settings;")));
        QVERIFY(root.writeBytes("share/applications/netstat.desktop",
                                settingsEntry("Network Monitor", "System;")));
        QVERIFY(root.writeUtf16("User/Config/applets.dat",
                                "cplmain.cpl,16,0\nbtconfigce.cpl,0,1 /opt/bt/manager\n"));
        qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("share")).toLocal8Bit());
        qputenv("XDG_DATA_DIRS", root.filePath(QStringLiteral("none")).toLocal8Bit());
        fakelog::clear();

        QCOMPARE(executeDirective(target), 1);
        const QList<FakeCall> calls = fakelog::recorded();
        if (launched.isEmpty()) {
            QVERIFY(calls.isEmpty());
            return;
        }
        // "/Settings.exe" stands for that file under dataRoot(), other absolute values are used as
        // they are, and names get the applications folder in front.
        const QString expected = launched == u"/Settings.exe" ? dataRoot() + "Settings.exe"
                                 : launched.startsWith(u'/')  ? launched
                                                              : apps + launched;
        QCOMPARE(calls, (QList<FakeCall>{{"launch", {expected}}}));
    }

    // Email goes out as a mailto: launch, while tasks and appointments become new-item calls
    // carrying their class. The trailing "tomorrow" does not change the call.
    void newItems()
    {
        test::TempDataRoot root;
        fakelog::clear();
        QCOMPARE(executeDirective(u"@new email"), 1);
        QCOMPARE(executeDirective(u"@new task"), 1);
        QCOMPARE(executeDirective(u"@new appointment tomorrow"), 1);
        const QList<FakeCall> expected{{"launch", {"mailto:"}},
                                       {"new-item", {QString::fromUtf16(NewTaskClass)}},
                                       {"new-item", {QString::fromUtf16(NewAppointmentClass)}}};
        QCOMPARE(fakelog::recorded(), expected);
    }

    // The all-day item starts on the 24th and ends two days later, on the 26th, and is expected as
    // DTEND 20261227. An appointment ending before its start fails with an error and leaves the
    // file byte for byte as it was.
    void storeAddsItemsAndKeepsWhatIsThere()
    {
        test::TempDataRoot root;
        const QString store = calendarStorePath();
        QString uid;
        const QDateTime start(QDate(2026, 12, 24), QTime(18, 0));
        QVERIFY(addAppointment(store, {"Dinner", "Home", start, start.addSecs(7200), false}, nullptr, &uid));
        QVERIFY(addAppointment(store, {"Holiday", "", start, start.addDays(2), true}));
        const QByteArray text = readFile(store);
        QCOMPARE(text.count("BEGIN:VEVENT"), 2);
        QVERIFY(text.contains("UID:" + uid.toUtf8()));
        QVERIFY(text.contains("SUMMARY:Dinner"));
        QVERIFY(text.contains("LOCATION:Home"));
        QVERIFY(text.contains("DTSTART;VALUE=DATE:20261224"));
        QVERIFY(text.contains("DTEND;VALUE=DATE:20261227")); // whole days: the end is exclusive

        QString error;
        QVERIFY(!addAppointment(store, {"Backwards", "", start, start.addSecs(-60), false}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readFile(store), text);
    }

    // A file with content that is not iCalendar makes addTask fail with an error and is left
    // untouched.
    void storeRefusesAFileItCannotRead()
    {
        test::TempDataRoot root;
        QVERIFY(root.writeBytes("User/PIM/tasks.ics", "not a calendar"));
        QString error;
        QVERIFY(!addTask(tasksStorePath(), {"Call", {}, {}, 0}, &error));
        QVERIFY(error.contains(u"not an iCalendar"));
        QCOMPARE(root.readBytes("User/PIM/tasks.ics"), QByteArray("not a calendar"));
    }

    // The zero-delay timer fires only once the modal dialog's event loop is running, so it finds
    // the dialog as the active modal widget. Ticking the second check box is expected to write a
    // date-only DUE and no DTSTART.
    void taskDialogWritesTheTask()
    {
        test::TempDataRoot root;
        // The dialog shows modally; it is filled in and accepted once it is up.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<NewTaskDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QLineEdit *>()->setText(QStringLiteral("Buy milk"));
            const auto boxes = dialog->findChildren<QCheckBox *>();
            QCOMPARE(boxes.size(), 2);
            boxes.at(1)->setChecked(true); // due
            dialog->accept();
        });
        QVERIFY(addTaskWithDialog(nullptr));
        const QByteArray text = root.readBytes("User/PIM/tasks.ics");
        QVERIFY(text.contains("BEGIN:VTODO"));
        QVERIFY(text.contains("SUMMARY:Buy milk"));
        QVERIFY(text.contains("DUE;VALUE=DATE:"));
        QVERIFY(!text.contains("DTSTART"));
    }

private:
    // Each call gets its own temporary root and XDG paths, so a directive run for a table row
    // records its launch there and finds no desktop entries.
    static bool executeDirectiveIsMatch(const QString &target)
    {
        test::TempDataRoot root; // whatever a directive starts is recorded there
        qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("share")).toLocal8Bit());
        qputenv("XDG_DATA_DIRS", root.filePath(QStringLiteral("none")).toLocal8Bit());
        return executeDirective(target) == 1;
    }
};

KYR_TEST_MAIN(DirectivesTest)
#include "tst_directives.moc"
