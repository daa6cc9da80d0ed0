/*
 * Tests reading, finding and writing the olm.def theme definition, and switchTheme, which rewrites
 * per-width configuration, writes a switch marker and restarts the shell. RecordingShell stands in
 * for the shell. Its public flags decide what each query and wait returns, and calls logs each
 * request in order, so a test compares the exact sequence switchTheme made. Each _data method
 * supplies the rows for the test of the same name without the suffix, which reads them with
 * QFETCH. Every test works in a fresh temporary data root.
 */
#include "common/TextWriter.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"
#include "themes/ThemeDefinition.h"
#include "themes/ThemeSwitch.h"

#include <QDir>

using namespace kyr;

namespace {

// A shell whose state the test sets, recording what the switch asks of it.
class RecordingShell : public ShellControl
{
public:
    // desktop and taskbar are the running states reported to switchTheme, which picks what to
    // close from them.
    bool desktop = false;
    bool taskbar = false;
    // endsInTime is the answer to the wait, and starts is the answer to the start request.
    bool endsInTime = true;
    bool starts = true;
    QStringList calls;

    bool desktopRunning() override { return desktop; }
    bool taskbarRunning() override { return taskbar; }
    void closeDesktop() override { calls << "close desktop"; }
    void closeTaskbar() override { calls << "close taskbar"; }
    // The timeout is logged, so tests can check that the switch waits 5000 ms.
    bool waitUntilShellGone(int timeoutMs) override
    {
        calls << QStringLiteral("wait %1").arg(timeoutMs);
        return endsInTime;
    }
    bool startDesktop(const QStringList &arguments) override
    {
        calls << "start " + arguments.join(u' ');
        return starts;
    }
    // Only the fact that the user was told is logged; the message text is dropped.
    void tell(const QString &) override { calls << "tell"; }
};

} // namespace

class ThemesTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows set the parse rules: text up to the first line feed is the taskbar name and
    // everything after it, further line ends included, is the desktop name; with no line feed the
    // text is not a definition.
    void readsDefinition_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("taskbar");
        QTest::addColumn<QString>("desktop");
        QTest::newRow("two lines") << "bar.png\nback.png" << true << "bar.png"
                                   << "back.png";
        QTest::newRow("disabled") << "Disabled\nback.bmp" << true << "Disabled"
                                  << "back.bmp";
        QTest::newRow("line end after line 2 is part of the name") << "bar.png\nback.png\n"
                                                                   << true << "bar.png"
                                                                   << "back.png\n";
        QTest::newRow("empty line 2") << "bar.png\n"
                                      << true << "bar.png"
                                      << "";
        QTest::newRow("no line feed") << "back.png" << false << ""
                                      << "";
        // With 300 x characters before the line feed, the first 259 become the taskbar name; the
        // other 41, then the line feed and b, become the desktop name.
        QTest::newRow("long line 1 is cut, its rest starts line 2")
            << QString(300, u'x') + "\nb" << true << QString(259, u'x') << QString(41, u'x') + "\nb";
    }

    void readsDefinition()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, taskbar);
        QFETCH(QString, desktop);
        const std::optional<ThemeDefinition> definition = parseThemeDefinition(text);
        QCOMPARE(definition.has_value(), valid);
        if (valid)
            QCOMPARE(*definition, (ThemeDefinition{taskbar, desktop}));
    }

    // The written file holds the two names in UTF-16, split by one line feed and with no trailing
    // line end; a folder without olm.def reads as no value.
    void writesDefinitionBytes()
    {
        test::TempDataRoot root;
        QVERIFY(writeThemeDefinition(root.path(), {"Disabled", "back.png"}));
        QCOMPARE(root.readBytes("olm.def"), test::utf16("Disabled\nback.png"));
        QCOMPARE(readThemeDefinition(root.path()).value_or(ThemeDefinition{}),
                 (ThemeDefinition{"Disabled", "back.png"}));
        QVERIFY(!readThemeDefinition(root.filePath("none")).has_value());
    }

    // The file name is matched without regard to case, but when both spellings exist the exactly
    // spelled olm.def is read.
    void definitionIsFoundIgnoringCase()
    {
        test::TempDataRoot data;
        QVERIFY(data.writeUtf16("Themes/Aqua/OLM.DEF", "bar.png\nback.png"));
        QVERIFY(hasThemeDefinition(data.filePath("Themes/Aqua")));
        QCOMPARE(readThemeDefinition(data.filePath("Themes/Aqua")).value_or(ThemeDefinition{}),
                 (ThemeDefinition{"bar.png", "back.png"}));
        // The exact name wins over one that differs in case.
        QVERIFY(data.writeUtf16("Themes/Aqua/olm.def", "Disabled\nother.png"));
        QCOMPARE(readThemeDefinition(data.filePath("Themes/Aqua")).value_or(ThemeDefinition{}),
                 (ThemeDefinition{"Disabled", "other.png"}));
        // Only the given folder is searched: Themes holds no olm.def of its own, although Aqua
        // below it does.
        QVERIFY(!hasThemeDefinition(data.filePath("Themes")));
    }

    // writeThemeDefinitionForImages writes olm.def into the desktop picture's folder, or into the
    // folder itself when a folder is given. It stores the bare names as spelled on disk.
    void settingsRecordsTheNamesOnDisk_data()
    {
        QTest::addColumn<QString>("desktopField");
        QTest::addColumn<QString>("taskbarField");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("picture") << "Aqua/back.png"
                                 << "Aqua/bar.png"
                                 << "Aqua" << test::utf16("bar.png\nback.png");
        QTest::newRow("spelled as on disk") << "aqua/BACK.PNG"
                                            << "AQUA/Bar.png"
                                            << "Aqua" << test::utf16("bar.png\nback.png");
        QTest::newRow("no taskbar") << "Aqua/back.png"
                                    << ""
                                    << "Aqua" << test::utf16("Disabled\nback.png");
        QTest::newRow("taskbar missing") << "Aqua/back.png"
                                         << "Aqua/gone.png"
                                         << "Aqua" << test::utf16("\nback.png");
        // A taskbar picture in another folder is still stored by its file name alone.
        QTest::newRow("taskbar elsewhere") << "Aqua/back.png"
                                           << "Other/bar.png"
                                           << "Aqua" << test::utf16("bar.png\nback.png");
        QTest::newRow("folder as desktop") << "Aqua/Pages"
                                           << "Disabled"
                                           << "Aqua/Pages" << test::utf16("Disabled\nPages");
        // A missing desktop picture writes nothing, and the call returns no folder.
        QTest::newRow("desktop missing") << "Aqua/gone.png"
                                         << "Aqua/bar.png"
                                         << "" << QByteArray();
    }

    void settingsRecordsTheNamesOnDisk()
    {
        QFETCH(QString, desktopField);
        QFETCH(QString, taskbarField);
        QFETCH(QString, root);
        QFETCH(QByteArray, bytes);
        test::TempDataRoot data;
        for (const char *file : {"Aqua/back.png", "Aqua/bar.png", "Other/bar.png", "Aqua/Pages/1.pdx"})
            QVERIFY(data.writeBytes(file, "x"));
        // Empty and Disabled fields are passed through as they are; all other fields become
        // absolute paths inside the temporary root.
        const auto field = [&](const QString &text) {
            return text.isEmpty() || text == "Disabled" ? text : data.filePath(text);
        };
        const std::optional<QString> written =
            writeThemeDefinitionForImages(field(desktopField), field(taskbarField));
        QCOMPARE(written.value_or(QString()), root.isEmpty() ? QString() : data.filePath(root));
        if (!root.isEmpty())
            QCOMPARE(data.readBytes(root + "/olm.def"), bytes);
        else
            QVERIFY(!QFile::exists(data.filePath("Aqua/olm.def")));
    }

    // Expected values beginning with a slash are relative to the theme folder; Disabled is stored
    // as it is, and an empty taskbar name still becomes the theme folder plus a slash.
    void switchRewritesTheCurrentWidthOnly_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QString>("taskbar");
        QTest::addColumn<QString>("desktop");
        QTest::newRow("two names") << "bar.png\nback.png"
                                   << "/bar.png"
                                   << "/back.png";
        QTest::newRow("disabled") << "Disabled\nback.png"
                                  << "Disabled"
                                  << "/back.png";
        QTest::newRow("empty line 1") << "\nback.png"
                                      << "/"
                                      << "/back.png";
        QTest::newRow("trailing line end") << "bar.png\nback.png\n"
                                           << "/bar.png"
                                           << "/back.png\n";
    }

    void switchRewritesTheCurrentWidthOnly()
    {
        QFETCH(QString, definition);
        QFETCH(QString, taskbar);
        QFETCH(QString, desktop);
        test::TempDataRoot data;
        const QString theme = data.filePath("Themes/Aqua");
        QVERIFY(data.writeUtf16("Themes/Aqua/olm.def", definition));
        // The 480 file stands for another width and must come through the 240 switch untouched.
        QVERIFY(data.writeUtf16("User/Config/desktop480.dat", "%sThemes/Old/back.png"));
        RecordingShell shell;
        shell.desktop = true;
        // Width 240 selects the files taskbar240.dat and desktop240.dat, and the last argument is
        // the text stored in switch.dat.
        const ThemeSwitchOutcome outcome = switchTheme({theme, data.path(), 240, "/launcher/folder"}, shell);
        QVERIFY(outcome.definitionUsed && outcome.configurationWritten && outcome.markerWritten);
        QCOMPARE(outcome.restart, RestartResult::Started);
        const auto expand = [&](const QString &value) {
            return value.startsWith(u'/') ? theme + value : value;
        };
        QCOMPARE(readTextFile(data.filePath("User/Config/taskbar240.dat")), expand(taskbar));
        QCOMPARE(readTextFile(data.filePath("User/Config/desktop240.dat")), expand(desktop));
        QCOMPARE(readTextFile(data.filePath("User/Config/desktop480.dat")),
                 QStringLiteral("%sThemes/Old/back.png"));
        QCOMPARE(readTextFile(data.filePath("User/Config/switch.dat")), QStringLiteral("/launcher/folder"));
        // With the desktop running, only the desktop is closed, and the new one is started with
        // SWITCH once the wait succeeds.
        QCOMPARE(shell.calls, QStringList({"close desktop", "wait 5000", "start SWITCH"}));
    }

    void switchWithoutUsableDefinitionKeepsConfiguration_data()
    {
        QTest::addColumn<QString>("definition"); // empty: no olm.def
        QTest::newRow("missing") << "";
        QTest::newRow("no line feed") << "back.png";
        QTest::newRow("empty desktop name") << "bar.png\n";
        // Names that climb out of the theme folder with .. (with either slash) or that are
        // absolute paths make the definition unusable.
        QTest::newRow("desktop outside the theme") << "bar.png\n..\\..\\x.png";
        QTest::newRow("desktop by absolute path") << "bar.png\n/etc/x.png";
        QTest::newRow("taskbar outside the theme") << "../bar.png\nback.png";
    }

    void switchWithoutUsableDefinitionKeepsConfiguration()
    {
        QFETCH(QString, definition);
        test::TempDataRoot data;
        if (!definition.isEmpty())
            QVERIFY(data.writeUtf16("Themes/Aqua/olm.def", definition));
        QVERIFY(data.writeUtf16("User/Config/desktop240.dat", "old"));
        RecordingShell shell;
        shell.taskbar = true; // no desktop: the taskbar is closed instead
        const ThemeSwitchOutcome outcome =
            switchTheme({data.filePath("Themes/Aqua"), data.path(), 240, "/f"}, shell);
        QVERIFY(!outcome.definitionUsed);
        QCOMPARE(readTextFile(data.filePath("User/Config/desktop240.dat")), QStringLiteral("old"));
        // A refused definition writes no configuration at all, not even the taskbar file that did
        // not exist before.
        QVERIFY(!QFile::exists(data.filePath("User/Config/taskbar240.dat")));
        // The shell is restarted all the same, showing the old theme again.
        QCOMPARE(shell.calls, QStringList({"close taskbar", "wait 5000", "start SWITCH"}));
    }

    // The rows show that the wait happens even when nothing was running. A failed wait skips the
    // start and goes straight to telling the user, and a failed start tells the user after trying.
    void restartTellsWhenItCannotFinish_data()
    {
        QTest::addColumn<bool>("endsInTime");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("nothing runs")
            << true << true << int(RestartResult::Started) << QStringList{"wait 5000", "start SWITCH"};
        QTest::newRow("start fails") << true << false << int(RestartResult::StartFailed)
                                     << QStringList{"wait 5000", "start SWITCH", "tell"};
        QTest::newRow("old shell stays")
            << false << true << int(RestartResult::ShellStillRunning) << QStringList{"wait 5000", "tell"};
    }

    void restartTellsWhenItCannotFinish()
    {
        QFETCH(bool, endsInTime);
        QFETCH(bool, starts);
        QFETCH(int, result);
        QFETCH(QStringList, calls);
        test::TempDataRoot data;
        QVERIFY(data.writeUtf16("Themes/Aqua/olm.def", "bar.png\nback.png"));
        RecordingShell shell;
        shell.endsInTime = endsInTime;
        shell.starts = starts;
        const ThemeSwitchOutcome outcome =
            switchTheme({data.filePath("Themes/Aqua"), data.path(), 240, "/f"}, shell);
        // The rows hold the expected result as an int, so the outcome is cast before comparing.
        QCOMPARE(int(outcome.restart), result);
        QCOMPARE(shell.calls, calls);
        // The marker is written only once the new desktop has been started.
        QCOMPARE(QFile::exists(data.filePath("User/Config/switch.dat")),
                 result == int(RestartResult::Started));
    }
};

KYR_TEST_MAIN_CORE(ThemesTest)
#include "tst_themes.moc"
