// The taskbar's model: the clock's time pictures, the start menu's folders and applications, and the task
// list's entries and choices.
#include "taskbar/TaskList.h"
#include "taskbar/model/StartMenuModel.h"
#include "taskbar/model/TimePicture.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>

using namespace kyr;

namespace {

// Builds one display string per record from index from up to, but not including, to, adding "/"
// after folders so that folders and files can be checked in one list; a folder record named Games
// reads "Games/".
QStringList names(const StartMenuListing &listing, int from, int to)
{
    QStringList result;
    for (int i = from; i < to; ++i)
        result << listing.records[size_t(i)].name + (listing.records[size_t(i)].isFolder ? "/" : "");
    return result;
}

// Writes a minimal desktop entry of type Application with the given Name and Categories; extra is
// appended as it stands after the Categories line, so it has to end with its own newline, as
// "NoDisplay=true\n" does.
QByteArray desktopFile(const char *name, const char *categories, const char *extra = "")
{
    return QByteArray("[Desktop Entry]\nType=Application\nName=") + name +
           "\nExec=/bin/true\nCategories=" + categories + "\n" + extra;
}

// The class defaults to "app"; the fourth field is left empty and the last is false, so only id,
// title, class and pid vary between test windows.
TaskWindow window(quint32 id, qint64 pid, const char *title, const char *windowClass = "app")
{
    return TaskWindow{id, QString::fromUtf8(title), QString::fromUtf8(windowClass), QString(), pid, false};
}

} // namespace

// Each *_data slot declares columns and rows, and the slot of the same name without _data runs
// once for each row, reading those columns with QFETCH.
class TaskbarModelTest : public QObject
{
    Q_OBJECT

private slots:
    // Pictures use H and HH for 24-hour hours, h and hh for 12-hour hours, m and mm for minutes
    // and t or tt for the AM/PM marker; a single letter means no zero padding, and a double letter
    // pads to two digits.
    void timePicture_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");
        QTest::newRow("12 hours") << "h:mm tt" << QTime(9, 5, 30) << "9:05 AM";
        QTest::newRow("noon is 12 PM") << "h:mm tt" << QTime(12, 0) << "12:00 PM";
        // Hour 0 in a 12-hour picture shows as 12, and a single t gives only the first letter of
        // the marker, so 00:07 reads "12:07 A".
        QTest::newRow("midnight is 12 AM") << "hh:mm t" << QTime(0, 7) << "12:07 A";
        QTest::newRow("24 hours") << "HH:mm" << QTime(7, 3) << "07:03";
        QTest::newRow("24 hours short") << "H:m" << QTime(17, 3) << "17:3";
        // The seconds field is dropped together with the colon before it: "h:mm:ss tt" at 21:45:59
        // gives "9:45 PM", not "9:45:59 PM".
        QTest::newRow("seconds and their separator left out")
            << "h:mm:ss tt" << QTime(21, 45, 59) << "9:45 PM";
        // Inside quotes, a doubled quote gives one apostrophe, so 'o''clock' becomes o'clock.
        QTest::newRow("quoted text is literal") << "H'h'mm 'o''clock'" << QTime(8, 30) << "8h30 o'clock";
        // A run of three letters gives the same result as two: HHH at 8 gives "08", not "008".
        QTest::newRow("a run longer than two") << "HHH:mmm" << QTime(8, 9) << "08:09";
        // A quote that is never closed runs to the end of the picture, so " 'at" still adds " at".
        QTest::newRow("unterminated quote") << "H 'at" << QTime(8, 9) << "8 at";
        QTest::newRow("other characters stay") << "H.mm [ok]" << QTime(23, 59) << "23.59 [ok]";
        QTest::newRow("empty picture") << "" << QTime(8, 9) << "";
    }

    void timePicture()
    {
        QFETCH(QString, picture);
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        // formatTime takes the picture first and the time second; an empty picture gives an empty
        // string.
        QCOMPARE(formatTime(picture, time), expected);
    }

    void datePicture()
    {
        // 3 February: day before month with the order 0, month first with 1.
        const QDate date(2026, 2, 3);
        QCOMPARE(formatDate(clockDatePicture(0), date), QStringLiteral("3/2"));
        QCOMPARE(formatDate(clockDatePicture(1), date), QStringLiteral("2/3"));
        // yyyy gives all four digits of the year and yy the last two; dd and MM pad to two digits.
        QCOMPARE(formatDate(QStringLiteral("dd.MM.yyyy yy"), date), QStringLiteral("03.02.2026 26"));
    }

    // The start-menu folder's entries, sorted folders first, without "Settings" and the Programs folder; the
    // Programs folder's entries after them; each command opens its own file.
    void startMenuFolders()
    {
        // TempDataRoot provides a temporary folder; filePath resolves a relative path inside it
        // and writeBytes creates the file along with any missing folders.
        test::TempDataRoot root;
        const QString start = root.filePath(QStringLiteral("Start Menu"));
        const QString programs = start + QStringLiteral("/Programs");
        // "Settings" is written as a plain file, and "settings.lnk" is a different name; the
        // listing drops "Settings" but keeps "settings.lnk".
        for (const char *file :
             {"Start Menu/Word.lnk", "Start Menu/apple.lnk", "Start Menu/Settings", "Start Menu/settings.lnk",
              "Start Menu/Apple.desktop", "Start Menu/Programs/zeta.lnk", "Start Menu/Programs/Alpha.lnk"})
            QVERIFY(root.writeBytes(QString::fromLatin1(file), "x"));
        QVERIFY(QDir().mkpath(start + QStringLiteral("/Games")));
        QVERIFY(QDir().mkpath(programs + QStringLiteral("/Tools")));
        // The name is 60 letters plus ".lnk", 64 characters in all, to check that long names are
        // not shortened.
        const QString longName = QString(60, u'n') + QStringLiteral(".lnk");
        QVERIFY(root.writeBytes(QStringLiteral("Start Menu/Programs/") + longName, "x"));

        const StartMenuListing listing = listStartMenu(start, programs);
        // The start folder holds seven entries; leaving out "Settings" and the Programs folder
        // leaves five: Games, apple.lnk, Apple.desktop, settings.lnk and Word.lnk.
        QCOMPARE(listing.startCount, 5);
        // Names equal but for case keep the order the folder gave them; only the pair's place is fixed.
        QStringList first = names(listing, 0, 5);
        QCOMPARE(first.at(0), QStringLiteral("Games/"));
        QVERIFY(first.mid(1, 2).contains(QStringLiteral("apple.lnk")));
        QVERIFY(first.mid(1, 2).contains(QStringLiteral("Apple.desktop")));
        // Sorting ignores case: "apple" comes before "settings", and "settings" before "Word",
        // even though "W" is upper case.
        QCOMPARE(first.mid(3), (QStringList{"settings.lnk", "Word.lnk"}));
        // Program records follow the five start records at index 5 and are sorted the same way:
        // the folder Tools comes first, then the files by name regardless of case.
        QCOMPARE(names(listing, 5, int(listing.records.size())),
                 (QStringList{"Tools/", "Alpha.lnk", longName, "zeta.lnk"}));
        QVERIFY(listing.programsHasFolders);

        // Command numbers depend on a record's index in the whole list: start record i is
        // StartMenuFirstStartEntry + i, and program record 5 is StartMenuFirstProgramEntry + 5,
        // not + 0.
        QCOMPARE(listing.commandOf(0), quint32(StartMenuFirstStartEntry));
        QCOMPARE(listing.commandOf(5), quint32(StartMenuFirstProgramEntry + 5));
        // targetOf reverses commandOf: StartMenuFirstStartEntry + 4 names record 4, Word.lnk,
        // which opens as the start folder followed by the file name.
        QCOMPARE(listing.targetOf(StartMenuFirstStartEntry + 4), listing.startFolder + "Word.lnk");
        // A long name is kept whole, so its entry still opens.
        QCOMPARE(listing.targetOf(listing.commandOf(7)), listing.programsFolder + longName);
        // Numbers outside either range open nothing.
        QCOMPARE(listing.targetOf(StartMenuFirstProgramEntry + 1), QString());
        // There are nine records, indices 0 to 8, so StartMenuFirstProgramEntry + 9 is past the
        // end; StartMenuFirstProgramEntry + 1 lands on a start record and is not treated as a
        // program command.
        QCOMPARE(listing.targetOf(StartMenuFirstProgramEntry + 9), QString());
        // Only five start records exist, indices 0 to 4, so StartMenuFirstStartEntry + 5 opens
        // nothing.
        QCOMPARE(listing.targetOf(StartMenuFirstStartEntry + 5), QString());
        QCOMPARE(listing.targetOf(StartMenuSearch), QString());
    }

    void startMenuMissingFolders()
    {
        // Folders that do not exist give an empty listing with every count and flag at zero or
        // false, and no error.
        const StartMenuListing listing =
            listStartMenu(QStringLiteral("/nonexistent/a"), QStringLiteral("/nonexistent/b"));
        QVERIFY(listing.records.empty());
        QCOMPARE(listing.startCount, 0);
        QVERIFY(!listing.programsHasFolders);
    }

    // Installed applications by main category; the first folder that holds an id wins; hidden and
    // non-application entries are left out.
    void installedApplicationGroups()
    {
        test::TempDataRoot root;
        // The user folder is listed before the system folder, so its editor.desktop ("My Editor")
        // hides the system copy with the same id.
        QVERIFY(root.writeBytes("user/editor.desktop", desktopFile("My Editor", "Utility;TextEditor;")));
        QVERIFY(root.writeBytes("system/editor.desktop", desktopFile("System Editor", "Utility;")));
        QVERIFY(root.writeBytes("system/browser.desktop", desktopFile("Browser", "Network;WebBrowser;")));
        QVERIFY(root.writeBytes("system/calc.desktop", desktopFile("calc", "Utility;")));
        QVERIFY(root.writeBytes("system/odd.desktop", desktopFile("Odd", "X-Custom;")));
        QVERIFY(
            root.writeBytes("system/hidden.desktop", desktopFile("Hidden", "Utility;", "NoDisplay=true\n")));
        // An entry of Type=Link is not an application and is left out.
        QVERIFY(root.writeBytes("system/link.desktop", "[Desktop Entry]\nType=Link\nName=L\nURL=http://x\n"));
        // This file sits in a subfolder, and it still appears under Games, so subfolders are
        // searched too.
        QVERIFY(root.writeBytes("system/kde/sub.desktop", desktopFile("Sub", "Game;")));

        const std::vector<ApplicationGroup> groups =
            installedApplications({root.filePath("user"), root.filePath("system")});
        QStringList seen;
        for (const ApplicationGroup &group : groups) {
            QStringList apps;
            for (const InstalledApplication &app : group.applications)
                apps << app.name;
            seen << group.title + ": " + apps.join(", ");
        }
        // Utility maps to Accessories, Game to Games and Network to Internet, and an unknown
        // category falls into Other; within a group, names are sorted regardless of case, so
        // "calc" comes before "My Editor"; Hidden (NoDisplay) and the Link entry do not appear.
        QCOMPARE(seen, (QStringList{"Accessories: calc, My Editor", "Games: Sub", "Internet: Browser",
                                    "Other: Odd"}));
    }

    // Each expected list starts with the desktop entry ("KYR") or, with no desktop running,
    // "Today"; window entries follow, then an empty separator, then "Unload KYR".
    void taskEntries_data()
    {
        QTest::addColumn<std::vector<TaskWindow>>("windows");
        QTest::addColumn<bool>("desktopRunning");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("desktop running") << std::vector<TaskWindow>{window(1, 10, "Notes")} << true
                                         << QStringList{"KYR", "Notes", "", "Unload KYR"};
        QTest::newRow("no desktop") << std::vector<TaskWindow>{} << false
                                    << QStringList{"Today", "", "Unload KYR"};
        // Windows 1 and 2 share pid 10 and the title "Mail", so they make one entry; window 3 has
        // pid 11 and gets its own entry even though its title is the same.
        QTest::newRow("same process, same title: one entry")
            << std::vector<TaskWindow>{window(1, 10, "Mail"), window(2, 10, "Mail"), window(3, 11, "Mail")}
            << true << QStringList{"KYR", "Mail", "Mail", "", "Unload KYR"};
        QTest::newRow("same process, other titles: two")
            << std::vector<TaskWindow>{window(1, 10, "Inbox"), window(2, 10, "New message")} << true
            << QStringList{"KYR", "Inbox", "New message", "", "Unload KYR"};
        // A window with no title shows its class instead; the class ADVCALC is shown as
        // "Calculator", while XLogo is shown unchanged.
        QTest::newRow("no title: the class")
            << std::vector<TaskWindow>{window(1, 10, "", "ADVCALC"), window(2, 11, "", "XLogo")} << true
            << QStringList{"KYR", "Calculator", "XLogo", "", "Unload KYR"};
        // The 55-character title is shortened to its first 47 characters.
        QTest::newRow("long title cut")
            << std::vector<TaskWindow>{window(1, 10,
                                              "0123456789012345678901234567890123456789012345678901234")}
            << true
            << QStringList{"KYR", "01234567890123456789012345678901234567890123456", "", "Unload KYR"};
    }

    void taskEntries()
    {
        QFETCH(std::vector<TaskWindow>, windows);
        QFETCH(bool, desktopRunning);
        QFETCH(QStringList, texts);
        QStringList got;
        for (const TaskEntry &entry : kyr::taskEntries(windows, desktopRunning))
            got << entry.text;
        QCOMPARE(got, texts);
    }

    // However many windows there are, the list keeps its desktop, separator and unload entries.
    void taskEntriesCapacity()
    {
        std::vector<TaskWindow> windows;
        for (quint32 i = 1; i <= 40; ++i)
            windows.push_back(window(i, i, "w"));
        const std::vector<TaskEntry> entries = kyr::taskEntries(windows, true);
        QCOMPARE(int(entries.size()), TaskListLimits::MaxEntries);
        QCOMPARE(entries.back().kind, TaskEntry::Kind::Unload);
        QCOMPARE(entries[entries.size() - 2].kind, TaskEntry::Kind::Separator);
    }

    // The tap position is measured against a close-mark edge of 100, which taskChoice receives as
    // its third argument: 10 falls on the text and 100 or more on the close mark; -1 means no tap
    // position is known.
    void taskChoice_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<int>("tapX");
        QTest::addColumn<quint32>("foreground");
        QTest::addColumn<int>("choice");
        using K = TaskEntry::Kind;
        QTest::newRow("text: switch") << int(K::Window) << false << 10 << 0u << int(TaskChoice::Switch);
        // The window in front is 7, the id the test gives to window entries, so tapping that
        // entry's text sends it back instead of switching to it.
        QTest::newRow("text of the window in front: send back")
            << int(K::Window) << false << 10 << 7u << int(TaskChoice::SendBack);
        QTest::newRow("close mark: close") << int(K::Window) << false << 100 << 0u << int(TaskChoice::Close);
        // Tapping the close mark of a dialog window hides the dialog instead of closing it.
        QTest::newRow("close mark of a dialog: hide")
            << int(K::Window) << true << 120 << 0u << int(TaskChoice::Hide);
        QTest::newRow("no tap known: switch, never close")
            << int(K::Window) << false << -1 << 0u << int(TaskChoice::Switch);
        QTest::newRow("desktop text") << int(K::Desktop) << false << 10 << 0u << int(TaskChoice::Switch);
        QTest::newRow("desktop close mark")
            << int(K::Desktop) << false << 110 << 0u << int(TaskChoice::ToggleDesktop);
        QTest::newRow("unload") << int(K::Unload) << false << 10 << 0u << int(TaskChoice::Unload);
        QTest::newRow("separator") << int(K::Separator) << false << 10 << 0u << int(TaskChoice::Nothing);
    }

    void taskChoice()
    {
        QFETCH(int, kind);
        QFETCH(bool, dialog);
        QFETCH(int, tapX);
        QFETCH(quint32, foreground);
        QFETCH(int, choice);
        TaskEntry entry;
        entry.kind = TaskEntry::Kind(kind);
        // Only window entries carry an id, 7, so a foreground value of 7 can match them.
        entry.window = kind == int(TaskEntry::Kind::Window) ? 7 : 0;
        entry.dialog = dialog;
        QCOMPARE(int(kyr::taskChoice(entry, tapX, 100, foreground)), choice);
    }
};

// std::vector<TaskWindow> has to be declared as a metatype before addColumn and QFETCH can store
// it in a test row.
Q_DECLARE_METATYPE(std::vector<TaskWindow>)

KYR_TEST_MAIN(TaskbarModelTest)
#include "tst_taskbarmodel.moc"
