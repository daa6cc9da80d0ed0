/*
 * Exercises the settings model without a dialog: loading the configuration files with their
 * defaults, saving each file in its own UTF-16 format, rewriting the picture files only when they
 * change, reporting a failed write while still writing the rest, checking picture fields, and
 * writing and removing the start-up entry. Each test builds its own TempDataRoot, and locationIn
 * ties that root to width 240, an autostart folder inside it and a fixed program path. Saving is
 * checked by reading the raw bytes back, and where a whole record is saved it is also loaded again
 * and compared.
 */
#include "common/DesktopEntry.h"
#include "settings/model/SettingsModel.h"
#include "settings/model/StartupEntry.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace kyr;
using namespace kyr::settings;
using kyr::test::TempDataRoot;
using kyr::test::utf16;

// Needed so SettingsValues can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(kyr::settings::SettingsValues)

namespace {

// Appears in the file names, as in taskbar240.dat.
constexpr int Width = 240;

// Fields in order: data root, screen width, autostart folder and program path.
SettingsLocation locationIn(const TempDataRoot &root)
{
    return {root.path(), Width, root.filePath(QStringLiteral("autostart")), QStringLiteral("/opt/kyr/KYR")};
}

// A theme whose two pictures exist (their content does not matter to saving).
void writeTheme(const TempDataRoot &root)
{
    // These files are not real pictures; saving only needs them to exist.
    QVERIFY(root.writeBytes(QStringLiteral("Themes/Blue/Blue.png"), "picture"));
    QVERIFY(root.writeBytes(QStringLiteral("Themes/Blue/bar.png"), "picture"));
    QVERIFY(root.writeBytes(QStringLiteral("Themes/Other/other.bmp"), "picture"));
}

// Unlike the dialog test's record this one also sets the touch settings and uses tasks position
// -1.
SettingsValues everythingSet()
{
    SettingsValues values;
    values.taskbarImage = QStringLiteral("%sThemes/Blue/bar.png");
    values.desktopImage = QStringLiteral("%sThemes/Blue/Blue.png");
    values.loadAtStartup = true;
    values.defaults = {1, 14, 700, 6, 1, 1, 1, QStringLiteral("DejaVu Serif")};
    values.pim.dateOrder = 0;
    values.pim.calendarDaysAhead = 7;
    values.pim.tasksDaysAhead = -1;
    values.pim.itemDisplay = 1;
    values.pim.privateItems = -1;
    values.pim.timePicture = QStringLiteral("HH:mm");
    values.startMenu.parts = {1, 0, 1, 0, 1, 0, 1};
    // Saved as "0 1 1", so KeyboardAlways is written as 1.
    values.touch = {0, TouchSettings::KeyboardAlways, 1};
    return values;
}

const auto AllLoad = [](const QString &) { return true; };

} // namespace

class SettingsModelTest : public QObject
{
    Q_OBJECT

private slots:
    void loadsFilesWithTheSharedDefaults_data()
    {
        QTest::addColumn<QString>("defaults");
        QTest::addColumn<QString>("pim");
        QTest::addColumn<QString>("startMenu");
        QTest::addColumn<SettingsValues>("expected");

        SettingsValues none; // the records' own defaults: month before day, tasks of today
        // With no files every record keeps its own defaults.
        QTest::newRow("missing") << QString() << QString() << QString() << none;

        // Short files fill only their leading fields; the rest keep the defaults.
        SettingsValues shortFiles;
        shortFiles.defaults.noKyrStartMenu = 1;
        shortFiles.defaults.fontHeight = 12;
        shortFiles.pim.dateOrder = 0;
        shortFiles.pim.calendarDaysAhead = 5;
        // A file that was read holds a list position, even where it stops short: position 0, no limit.
        shortFiles.pim.tasksDaysAhead = -1;
        shortFiles.startMenu.parts = {1, 0, 1, 0, 0, 0, 0};
        // Defaults "1 12" give noKyrStartMenu 1 and font height 12; pim "0 5" gives date order 0
        // and 5 calendar days.
        QTest::newRow("short") << "1 12"
                               << "0 5"
                               << "1 0 1" << shortFiles;

        // Only three files are written, so the picture fields, start-up and touch all come back
        // empty or default.
        SettingsValues full = everythingSet();
        full.taskbarImage.clear();
        full.desktopImage.clear();
        full.loadAtStartup = false;
        full.touch = TouchSettings(); // no touch file: its defaults
        // The pim line reads as date order 0, 7 calendar days, tasks position 0 (no limit, -1),
        // item display 1 and private items -1; the time picture is on the second line.
        QTest::newRow("full") << "1 14 700 6 1 1 1\nDejaVu Serif"
                              << "0 7 0 1 -1 0 0 0\nHH:mm"
                              << "1 0 1 0 1 0 1\n"
                              << full;
    }

    void loadsFilesWithTheSharedDefaults()
    {
        QFETCH(QString, defaults);
        QFETCH(QString, pim);
        QFETCH(QString, startMenu);
        QFETCH(SettingsValues, expected);
        TempDataRoot root;
        const QString config = QStringLiteral("User/Config/");
        // An empty string means that file is left absent.
        if (!defaults.isEmpty())
            QVERIFY(root.writeUtf16(config + QStringLiteral("defaults.dat"), defaults));
        if (!pim.isEmpty())
            QVERIFY(root.writeUtf16(config + QStringLiteral("pim.dat"), pim));
        if (!startMenu.isEmpty())
            QVERIFY(root.writeUtf16(config + QStringLiteral("startmenu.dat"), startMenu));
        const SettingsValues loaded = loadSettings(locationIn(root));
        // The records are compared one by one first, so a failure names the one that differs.
        QCOMPARE(loaded.defaults, expected.defaults);
        QCOMPARE(loaded.pim, expected.pim);
        QCOMPARE(loaded.startMenu, expected.startMenu);
        QCOMPARE(loaded, expected);
    }

    void savesEveryFileInItsFormat()
    {
        TempDataRoot root;
        writeTheme(root);
        const SettingsLocation location = locationIn(root);
        const SettingsValues values = everythingSet();
        const SaveOutcome outcome = saveSettings(location, values);
        QCOMPARE(outcome.failures, QStringList());
        // Both flags are set because neither picture file existed before.
        QVERIFY(outcome.taskbarImageChanged);
        QVERIFY(outcome.desktopImageChanged);

        QCOMPARE(root.readBytes(QStringLiteral("User/Config/taskbar240.dat")),
                 utf16("%sThemes/Blue/bar.png"));
        QCOMPARE(root.readBytes(QStringLiteral("User/Config/desktop240.dat")),
                 utf16("%sThemes/Blue/Blue.png"));
        QCOMPARE(root.readBytes(QStringLiteral("User/Config/defaults.dat")),
                 utf16("1 14 700 6 1 1 1\nDejaVu Serif"));
        QCOMPARE(root.readBytes(QStringLiteral("User/Config/startmenu.dat")), utf16("1 0 1 0 1 0 1\n"));
        QCOMPARE(root.readBytes(QStringLiteral("User/Config/pim.dat")), utf16("0 7 0 1 -1 0 0 0\nHH:mm"));
        QCOMPARE(root.readBytes(QStringLiteral("User/Config/touch.dat")), utf16("0 1 1\n"));
        // The theme's olm.def holds the taskbar picture's name, then the desktop picture's, one
        // per line.
        QCOMPARE(root.readBytes(QStringLiteral("Themes/Blue/olm.def")), utf16("bar.png\nBlue.png"));
        // The entry is written because loadAtStartup is set.
        QVERIFY(startupEntryExists(location.autostartFolder));

        // Loading again gives back the exact record that was saved.
        QCOMPARE(loadSettings(location), values);
    }

    void writesImageFilesOnlyWhenTheyChange_data()
    {
        QTest::addColumn<QByteArray>("storedTaskbar"); // empty: no file
        QTest::addColumn<QString>("taskbarField");
        QTest::addColumn<QByteArray>("writtenTaskbar");
        QTest::addColumn<bool>("taskbarChanged");
        QTest::addColumn<QByteArray>("storedDesktop");
        QTest::addColumn<bool>("desktopChanged");

        const QByteArray bar = utf16("%sThemes/Blue/bar.png");
        const QByteArray blue = utf16("%sThemes/Blue/Blue.png");
        const QByteArray other = utf16("%sThemes/Other/other.bmp");
        QTest::newRow("untouched") << bar << "%sThemes/Blue/bar.png" << bar << false << blue << false;
        // Clearing the field writes the word "Disabled" and counts as a change.
        QTest::newRow("taskbar cleared") << bar << "" << utf16("Disabled") << true << blue << false;
        QTest::newRow("still disabled")
            << utf16("Disabled") << "" << utf16("Disabled") << false << blue << false;
        // No file and "Disabled" both mean no taskbar: the word is written, nothing restarts.
        QTest::newRow("no taskbar file") << QByteArray() << "" << utf16("Disabled") << false << blue << false;
        QTest::newRow("desktop changed") << bar << "%sThemes/Blue/bar.png" << bar << false << other << true;
        // A missing desktop file counts as a change, unlike a missing taskbar file.
        QTest::newRow("no desktop file")
            << bar << "%sThemes/Blue/bar.png" << bar << false << QByteArray() << true;
    }

    void writesImageFilesOnlyWhenTheyChange()
    {
        QFETCH(QByteArray, storedTaskbar);
        QFETCH(QString, taskbarField);
        QFETCH(QByteArray, writtenTaskbar);
        QFETCH(bool, taskbarChanged);
        QFETCH(QByteArray, storedDesktop);
        QFETCH(bool, desktopChanged);
        TempDataRoot root;
        writeTheme(root);
        if (!storedTaskbar.isEmpty())
            QVERIFY(root.writeBytes(QStringLiteral("User/Config/taskbar240.dat"), storedTaskbar));
        if (!storedDesktop.isEmpty())
            QVERIFY(root.writeBytes(QStringLiteral("User/Config/desktop240.dat"), storedDesktop));
        // Loading first keeps every other field as stored, so only the picture fields differ.
        SettingsValues values = loadSettings(locationIn(root));
        values.taskbarImage = taskbarField;
        values.desktopImage = QStringLiteral("%sThemes/Blue/Blue.png");

        const SaveOutcome outcome = saveSettings(locationIn(root), values);
        QCOMPARE(outcome.failures, QStringList());
        QCOMPARE(outcome.taskbarImageChanged, taskbarChanged);
        QCOMPARE(outcome.desktopImageChanged, desktopChanged);
        // imageChanged() is true when either picture changed.
        QCOMPARE(outcome.imageChanged(), taskbarChanged || desktopChanged);
        QCOMPARE(root.readBytes(QStringLiteral("User/Config/taskbar240.dat")), writtenTaskbar);
        QCOMPARE(root.readBytes(QStringLiteral("User/Config/desktop240.dat")),
                 utf16("%sThemes/Blue/Blue.png"));
        // For an empty taskbar field the definition's first line is "Disabled".
        const QByteArray definition =
            taskbarField.isEmpty() ? utf16("Disabled\nBlue.png") : utf16("bar.png\nBlue.png");
        QCOMPARE(root.readBytes(QStringLiteral("Themes/Blue/olm.def")), definition);
        // Other widths are left alone.
        QVERIFY(!QFile::exists(root.filePath(QStringLiteral("User/Config/desktop480.dat"))));
    }

    void aFailedWriteNamesTheFileAndTheOthersAreWritten()
    {
        TempDataRoot root;
        writeTheme(root);
        // A folder where the file should be: it cannot be replaced.
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("User/Config/pim.dat"))));
        const SaveOutcome outcome = saveSettings(locationIn(root), everythingSet());
        // Exactly one failure, naming pim.dat.
        QCOMPARE(outcome.failures.size(), 1);
        QVERIFY2(outcome.failures.front().contains(QStringLiteral("pim.dat")),
                 qPrintable(outcome.failures.front()));
        // Files other than the one that failed are still written.
        QCOMPARE(root.readBytes(QStringLiteral("User/Config/startmenu.dat")), utf16("1 0 1 0 1 0 1\n"));
    }

    void refusesBadImageFields_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("taskbar");
        QTest::addColumn<QString>("problem"); // a word the message holds; empty: accepted

        const QString blue = QStringLiteral("%sThemes/Blue/Blue.png");
        const QString tooLong = QStringLiteral("%sThemes/") + QString(250, u'x') + QStringLiteral(".png");
        // A row whose problem is empty must be accepted.
        QTest::newRow("good") << blue << "%sThemes/Blue/bar.png"
                              << "";
        // An empty taskbar and "Disabled" are both accepted, but an empty desktop field is
        // refused.
        QTest::newRow("no taskbar") << blue << ""
                                    << "";
        QTest::newRow("taskbar disabled") << blue << "Disabled"
                                          << "";
        // Pictures are found ignoring case, as the desktop finds them.
        QTest::newRow("other case") << "%sThemes/blue/BLUE.png"
                                    << ""
                                    << "";
        QTest::newRow("no desktop image") << ""
                                          << ""
                                          << "Choose a desktop image";
        QTest::newRow("desktop folder") << "%sThemes/Blue"
                                        << ""
                                        << "is a folder";
        QTest::newRow("taskbar folder") << blue << "%sThemes/Blue"
                                        << "is a folder";
        QTest::newRow("missing desktop") << "%sThemes/Blue/Gone.png"
                                         << ""
                                         << "does not exist";
        QTest::newRow("not a picture") << "%sThemes/Blue/broken.png"
                                       << ""
                                       << "cannot be loaded";
        QTest::newRow("taskbar not a picture") << blue << "%sThemes/Blue/broken.png"
                                               << "cannot be loaded";
        // Fits as typed, but not once "%s" is replaced by the data root.
        QTest::newRow("too long") << tooLong << ""
                                  << "longer than 259";
    }

    void refusesBadImageFields()
    {
        QFETCH(QString, desktop);
        QFETCH(QString, taskbar);
        QFETCH(QString, problem);
        TempDataRoot root;
        writeTheme(root);
        // Exists on disk but is refused by the loads check below.
        QVERIFY(root.writeBytes(QStringLiteral("Themes/Blue/broken.png"), "not a picture"));
        SettingsValues values;
        values.desktopImage = desktop;
        values.taskbarImage = taskbar;
        // Decides which files count as loadable pictures: existing files except any named
        // broken.png.
        const auto loads = [](const QString &path) {
            return QFileInfo::exists(path) && !path.endsWith(QLatin1String("broken.png"));
        };
        // Gives nothing when the fields are accepted, or else the message to show.
        const std::optional<QString> refused = checkImages(values, root.path(), loads);
        if (problem.isEmpty()) {
            // On failure the message is printed.
            QVERIFY2(!refused, qPrintable(refused.value_or(QString())));
        } else {
            QVERIFY(refused);
            QVERIFY2(refused->contains(problem), qPrintable(*refused));
        }
    }

    // Program paths with blanks, quotes, $, backticks, backslashes and a "%s" must all survive the
    // entry's Exec line.
    void startupEntryStartsTheProgram_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("plain") << "/opt/kyr/KYR";
        QTest::newRow("blank") << "/home/a b/kyr/KYR";
        QTest::newRow("reserved characters") << "/home/x\"y$z`w\\v/'q'/KYR";
        QTest::newRow("percent") << "/srv/100%s done/KYR";
    }

    void startupEntryStartsTheProgram()
    {
        QFETCH(QString, program);
        TempDataRoot root;
        const QString folder = root.filePath(QStringLiteral("autostart"));
        QVERIFY(!startupEntryExists(folder));
        QVERIFY(writeStartupEntry(folder, program));
        QVERIFY(startupEntryExists(folder));
        const std::optional<DesktopEntry> entry = readDesktopEntry(startupEntryPath(folder));
        QVERIFY(entry);
        QVERIFY(entry->isApplication());
        // Parsing the Exec line gives back exactly one argument, the program path as given.
        QCOMPARE(execArguments(*entry), QStringList{program});

        QVERIFY(removeStartupEntry(folder));
        QVERIFY(!startupEntryExists(folder));
        // Removing an entry that is already gone still reports success.
        QVERIFY(removeStartupEntry(folder));
    }
};

KYR_TEST_MAIN_CORE(SettingsModelTest)
#include "tst_settingsmodel.moc"
