/*
 * Exercises the small utilities through their public functions and windows: settings applet
 * discovery, the Tweakbox list, the Run box's argument splitting, shortcut resolution and
 * launching, help text decoding and path lookup, the help viewer, and the display-off toggle and
 * window. Launches and messages go to the fake log, which callsOfKind filters by kind.
 * FailingLauncher replaces the launcher where a failed start is needed, and TestDisplay stands for
 * the screen's power. Each test gets a fresh data root and an empty log, and cleanup removes any
 * launcher override before the root goes.
 */
#include "common/Shortcut.h"
#include "platform/AskService.h"
#include "platform/FakeLog.h"
#include "platform/Launcher.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"
#include "utilities/KYRHelp/HelpText.h"
#include "utilities/KYRHelp/HelpViewer.h"
#include "utilities/Run/RunBox.h"
#include "utilities/Run/RunCommand.h"
#include "utilities/Tweakbox/SettingsApplets.h"
#include "utilities/Tweakbox/TweakboxWindow.h"
#include "utilities/blackout/DisplayOff.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

using namespace kyr;
using namespace kyr::utilities;

namespace {

// Starts nothing and says so.
class FailingLauncher : public Launcher
{
public:
    // Records the program followed by its arguments as one list, then reports failure, so tests
    // see exactly what would have started.
    bool start(const QString &program, const QStringList &arguments) override
    {
        tried.append(QStringList{program} + arguments);
        return false;
    }
    QList<QStringList> tried;
};

// A display whose power a test sets and reads.
class TestDisplay : public DisplayPower
{
public:
    // supported() and isOn() answer from the public fields; setOn always succeeds, records the
    // value and updates on.
    bool supported() override { return canSwitch; }
    std::optional<bool> isOn() override { return on; }
    bool setOn(bool value) override
    {
        switches.append(value);
        on = value;
        return true;
    }
    bool canSwitch = true;
    bool on = true;
    QList<bool> switches;
};

// A minimal application entry; extra is appended after the Categories line, so each extra key must
// end with its own newline.
QByteArray desktopFile(const char *name, const char *categories, const char *extra = "")
{
    return QByteArray("[Desktop Entry]\nType=Application\nName=") + name +
           "\nExec=/bin/true %U\nCategories=" + categories + "\n" + extra;
}

QList<FakeCall> callsOfKind(const QString &kind)
{
    QList<FakeCall> found;
    for (const FakeCall &call : fakelog::recorded()) {
        if (call.kind == kind)
            found.append(call);
    }
    return found;
}

} // namespace

class UtilitiesTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_root = std::make_unique<test::TempDataRoot>();
        fakelog::clear();
    }

    void cleanup()
    {
        setLauncherForTesting(nullptr);
        m_root.reset();
    }

    // Settings entries of the user's folder come first and hide the system's of the same id.
    void settingsApplets()
    {
        const auto write = [this](const QString &file, const QByteArray &bytes) {
            QVERIFY(m_root->writeBytes(file, bytes));
        };
        write("user/display.desktop", desktopFile("Display", "Settings;HardwareSettings;"));
        write("user/gone.desktop", desktopFile("Gone", "Settings;", "Hidden=true\n"));
        write("user/menuless.desktop", desktopFile("Menuless", "Settings;", "NoDisplay=true\n"));
        write("user/game.desktop", desktopFile("Game", "Game;"));
        write("user/missing.desktop", desktopFile("Missing", "Settings;", "TryExec=/nonexistent/tool\n"));
        write("user/kde/clock.desktop", desktopFile("Clock", "Qt;Settings;"));
        write("user/link.desktop",
              "[Desktop Entry]\nType=Link\nName=Web\nURL=https://example.org\nCategories=Settings;\n");
        write("system/gone.desktop", desktopFile("Gone", "Settings;"));
        write("system/display.desktop", desktopFile("Other display", "Settings;"));
        write("system/sound.desktop", desktopFile("audio", "Settings;", "Icon=audio-card\nComment=Levels\n"));
        write("system/broken.desktop", "not a desktop file");

        // Of eleven files only three qualify. The user Gone's Hidden=true also hides the system
        // Gone, and NoDisplay, a non-Settings category, a missing TryExec program, Type=Link and
        // an unreadable file each drop an entry. The user Display hides the system one with the
        // same id. The order audio, Clock, Display shows names sorted without regard to case, and
        // the file in the kde subfolder gets the id kde-clock.desktop.
        const QList<SettingsApplet> applets =
            utilities::settingsApplets({m_root->filePath("user"), m_root->filePath("system")});
        QStringList names;
        for (const SettingsApplet &applet : applets)
            names.append(applet.name);
        QCOMPARE(names, (QStringList{"audio", "Clock", "Display"}));
        QCOMPARE(applets[0].icon, QStringLiteral("audio-card"));
        QCOMPARE(applets[0].comment, QStringLiteral("Levels"));
        QCOMPARE(applets[1].id, QStringLiteral("kde-clock.desktop"));
        QCOMPARE(applets[2].path, m_root->filePath("user/display.desktop"));
    }

    // A tap opens the applet through the launcher; a failed start is reported and nothing else happens.
    void tweakboxOpensTappedApplet()
    {
        const QList<SettingsApplet> applets{{"a.desktop", "/apps/a.desktop", "Alpha", {}, {}},
                                            {"b.desktop", "/apps/b.desktop", "Beta", {}, "no-such-icon"}};
        TweakboxWindow window(applets);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QListWidget *list = window.list();
        QCOMPARE(list->count(), 2);
        const QRect second = list->visualItemRect(list->item(1));
        // With no override installed, the launch goes to the fake log, recorded with the applet's
        // path alone.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(callsOfKind("launch"), (QList<FakeCall>{{"launch", {"/apps/b.desktop"}}}));

        FailingLauncher failing;
        setLauncherForTesting(&failing);
        // Index 7 is past the two entries and returns false without trying the launcher, so only
        // Alpha's start is tried and only one message, naming it, is shown.
        QVERIFY(!window.openApplet(0));
        QVERIFY(!window.openApplet(7));
        QCOMPARE(failing.tried, QList<QStringList>{{"/apps/a.desktop"}});
        const QList<FakeCall> told = callsOfKind("ask");
        QCOMPARE(told.size(), 1);
        QVERIFY(told[0].values.value(1).contains("Alpha"));
    }

    void splitParameters_data()
    {
        // The rows fix the splitting rules: blanks and tabs separate; quotes group and join the
        // text next to them; empty quotes give an empty argument; a doubled quote inside quotes
        // and a backslash before a quote give a literal quote; other backslashes stay; an unclosed
        // quote runs to the end; no shell character is expanded.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("blanks only") << " \t " << QStringList{};
        QTest::newRow("words") << "-a  b\tc" << QStringList{"-a", "b", "c"};
        QTest::newRow("quoted blank")
            << "\"My Documents/a b.txt\" -x" << QStringList{"My Documents/a b.txt", "-x"};
        QTest::newRow("quote inside a word") << "--name=\"a b\"c d" << QStringList{"--name=a bc", "d"};
        QTest::newRow("empty quotes") << "a \"\" b" << QStringList{"a", "", "b"};
        QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\"" << QStringList{"say \"hi\""};
        QTest::newRow("escaped quote") << "a\\\"b" << QStringList{"a\"b"};
        QTest::newRow("backslashes stay") << "C:\\dir\\ x\\y" << QStringList{"C:\\dir\\", "x\\y"};
        QTest::newRow("unclosed quote") << "a \"b c" << QStringList{"a", "b c"};
        QTest::newRow("nothing is expanded")
            << "$HOME *.txt `id` ; |" << QStringList{"$HOME", "*.txt", "`id`", ";", "|"};
    }

    void splitParameters()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, arguments);
        QCOMPARE(utilities::splitParameters(text), arguments);
    }

    void cleanTarget_data()
    {
        // Trims blanks and strips one pair of enclosing quotes; a lone opening quote is left in
        // place.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("target");
        QTest::newRow("plain") << "/usr/bin/xterm"
                               << "/usr/bin/xterm";
        QTest::newRow("blanks") << "  /usr/bin/xterm \t"
                                << "/usr/bin/xterm";
        QTest::newRow("quoted") << " \"/opt/My App/run\" "
                                << "/opt/My App/run";
        QTest::newRow("one quote") << "\"/opt/a"
                                   << "\"/opt/a";
        QTest::newRow("empty quotes") << "\"\""
                                      << "";
    }

    void cleanTarget()
    {
        QFETCH(QString, text);
        QFETCH(QString, target);
        QCOMPARE(utilities::cleanTarget(text), target);
    }

    // A shortcut to a quoted shortcut starts the inner one; a shortcut to a program starts as itself.
    void shortcutTargets()
    {
        const QString inner = m_root->filePath("inner.lnk");
        const QString outer = m_root->filePath("outer.lnk");
        const QString direct = m_root->filePath("direct.lnk");
        QVERIFY(writeShortcutFile(inner, {33, "/usr/bin/xterm", {}}));
        // %s in the outer shortcut's target stands for the folder passed as the second argument,
        // so it resolves to inner.lnk; a missing shortcut comes back unchanged.
        QVERIFY(writeShortcutFile(outer, {33, "%sinner.lnk", {}}));
        QVERIFY(writeShortcutFile(direct, {33, "/usr/bin/xterm", "-e top"}));
        QCOMPARE(resolveRunTarget(outer, m_root->path()), inner);
        QCOMPARE(resolveRunTarget(direct, m_root->path()), direct);
        QCOMPARE(resolveRunTarget(m_root->filePath("missing.lnk"), m_root->path()),
                 m_root->filePath("missing.lnk"));
        // Only ".lnk" in that case is a shortcut.
        QCOMPARE(resolveRunTarget(m_root->filePath("outer.LNK"), m_root->path()),
                 m_root->filePath("outer.LNK"));
    }

    void runStarts()
    {
        RunBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.parametersField()->setText("-title \"two words\"");
        QVERIFY(!box.submit()); // nothing to start: the box stays
        QVERIFY(callsOfKind("launch").isEmpty());
        // The quotes around the program are stripped and the quoted parameter stays one argument,
        // giving three launch values; success accepts and hides the box.
        box.executeField()->setText("\"/usr/bin/xterm\"");
        QTest::mouseClick(box.findChild<QPushButton *>("okButton"), Qt::LeftButton);
        QCOMPARE(callsOfKind("launch"),
                 (QList<FakeCall>{{"launch", {"/usr/bin/xterm", "-title", "two words"}}}));
        QCOMPARE(box.result(), int(QDialog::Accepted));
        QVERIFY(!box.isVisible());
    }

    // A failed start is reported, and the box stays open with the text as it was typed.
    void runFailureKeepsTheBox()
    {
        FailingLauncher failing;
        setLauncherForTesting(&failing);
        RunBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.executeField()->setText("/no/such/program");
        box.parametersField()->setText("-v");
        // Return in the program field submits, as the OK button does.
        QTest::keyClick(box.executeField(), Qt::Key_Return);
        QCOMPARE(failing.tried, (QList<QStringList>{{"/no/such/program", "-v"}}));
        QVERIFY(box.isVisible());
        QCOMPARE(box.executeField()->text(), QStringLiteral("/no/such/program"));
        QCOMPARE(box.parametersField()->text(), QStringLiteral("-v"));
        const QList<FakeCall> told = callsOfKind("ask");
        QCOMPARE(told.size(), 1);
        // The message is titled Run and names the program.
        QCOMPARE(told[0].values.value(0), QStringLiteral("Run"));
        QVERIFY(told[0].values.value(1).contains("/no/such/program"));
    }

    // The picker fills the field; a cancelled pick empties it.
    void runBrowse()
    {
        RunBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.executeField()->setText("/typed/before");
        bool sawChooser = false;
        // browse() shows the file chooser modally and does not return until it closes, so this
        // zero-delay callback runs inside the chooser's event loop, waits for it to become the
        // active modal widget, checks its object name and closes it as a cancel.
        QTimer::singleShot(0, &box, [&sawChooser] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            sawChooser = QApplication::activeModalWidget()->objectName() == u"FileBrowser";
            QApplication::activeModalWidget()->close();
        });
        box.browse();
        QVERIFY(sawChooser);
        QCOMPARE(box.executeField()->text(), QString());
    }

    void helpEncodings_data()
    {
        // The rows fix the decoding rules: valid UTF-8 is read as UTF-8 and other bytes as
        // Windows-1252, a UTF-8 or UTF-16 byte order mark is removed and picks the encoding, and
        // CR LF and lone CR both become LF.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("Tap OK.\n") << "Tap OK.\n";
        QTest::newRow("utf-8") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC")
                               << QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC");
        QTest::newRow("windows-1252")
            << QByteArray("caf\xE9 \x80 \x93q\x94")
            << QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D");
        QTest::newRow("utf-8 mark") << QByteArray("\xEF\xBB\xBFstart") << "start";
        QTest::newRow("utf-16 mark") << QByteArray("\xFF\xFEh\0i\0", 6) << "hi";
        QTest::newRow("line ends") << QByteArray("a\r\nb\rc\n") << "a\nb\nc\n";
    }

    void helpEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // The decoder and the file reader must agree on every row.
        QCOMPARE(decodeHelpText(bytes), text);
        QVERIFY(m_root->writeBytes("Help/help.txt", bytes));
        QCOMPARE(readHelpText(m_root->filePath("Help/help.txt")), std::optional<QString>(text));
    }

    void helpFileRefused()
    {
        QVERIFY(!readHelpText(m_root->filePath("Help/missing.txt")));
        QVERIFY(!readHelpText(m_root->path()));
        QFile big(m_root->filePath("big.txt"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // A file one byte over MaxHelpFileBytes is refused, as are a missing file and a folder.
        QVERIFY(big.resize(MaxHelpFileBytes + 1));
        big.close();
        QVERIFY(!readHelpText(big.fileName()));
        // Arguments split at spaces are joined back with single spaces into one path.
        QCOMPARE(helpPathFromArguments({"/data/Help/Settings", "-", "Tab", "1.txt"}),
                 QStringLiteral("/data/Help/Settings - Tab 1.txt"));
    }

    void helpPaths()
    {
        const QString root = m_root->path();
        QVERIFY(m_root->writeBytes("Help/Language/English/Own.txt", "own"));
        QVERIFY(m_root->writeBytes("shipped/Help/Language/English/Settings - Tab 1.txt", "shipped"));
        const QString shipped = m_root->filePath("shipped");
        const QString own = root + "Help/Language/English/Own.txt";
        // A help file that exists under the data root is kept; the %s and backslash form resolves
        // to the same file. A file missing under the root but present in the shipped tree maps to
        // the shipped copy; a path outside the root, or one missing in both places, comes back
        // unchanged.
        QCOMPARE(resolveHelpPath(own, root, shipped), own);
        QCOMPARE(resolveHelpPath("%sHelp\\Language\\English\\Own.txt", root, shipped), own);
        QCOMPARE(resolveHelpPath(root + "Help/Language/English/Settings - Tab 1.txt", root, shipped),
                 shipped + "/Help/Language/English/Settings - Tab 1.txt");
        QCOMPARE(resolveHelpPath("/elsewhere/none.txt", root, shipped),
                 QStringLiteral("/elsewhere/none.txt"));
        QCOMPARE(resolveHelpPath(root + "Help/none.txt", root, shipped), root + "Help/none.txt");
    }

    // The text is shown to read only: no caret, no focus.
    void helpViewer()
    {
        HelpViewer viewer(QStringLiteral("line one\nline two"));
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QPlainTextEdit *text = viewer.textView();
        QCOMPARE(text->toPlainText(), QStringLiteral("line one\nline two"));
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->focusPolicy(), Qt::NoFocus);
        // OK hides the viewer.
        QTest::mouseClick(viewer.findChild<QPushButton *>("okButton"), Qt::LeftButton);
        QVERIFY(!viewer.isVisible());
    }

    void displayToggle_data()
    {
        QTest::addColumn<bool>("supported");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QList<bool>>("switches");
        // A display that is on is switched off and the tool waits; one that is off is switched on
        // at once; an unsupported one is never switched and only a message is shown.
        QTest::newRow("on goes off") << true << true << int(DisplayOffStart::Waiting) << QList<bool>{false};
        QTest::newRow("off comes on")
            << true << false << int(DisplayOffStart::SwitchedOn) << QList<bool>{true};
        QTest::newRow("not supported") << false << true << int(DisplayOffStart::Unsupported) << QList<bool>{};
    }

    void displayToggle()
    {
        QFETCH(bool, supported);
        QFETCH(bool, on);
        QFETCH(int, outcome);
        QFETCH(QList<bool>, switches);
        TestDisplay display;
        display.canSwitch = supported;
        display.on = on;
        QCOMPARE(int(toggleDisplay(display)), outcome);
        QCOMPARE(display.switches, switches);
        const QList<FakeCall> told = callsOfKind("ask");
        if (supported) {
            QVERIFY(told.isEmpty());
        } else {
            QCOMPARE(told.size(), 1);
            QCOMPARE(told[0].values.mid(0, 2),
                     (QStringList{"Display Off Feature", "Sorry, your device does not support DisplayOff"}));
        }
    }

    // However the wait ends, the keyboard is given back; a key switches the display on, the time-out
    // leaves it to the system.
    void displayOffWindowReleases_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QList<bool>>("switches");
        QTest::newRow("key") << 0 << QList<bool>{true};
        QTest::newRow("tap") << 1 << QList<bool>{true};
        QTest::newRow("time-out") << 2 << QList<bool>{};
        QTest::newRow("window goes away") << 3 << QList<bool>{};
    }

    void displayOffWindowReleases()
    {
        QFETCH(int, how);
        QFETCH(QList<bool>, switches);
        TestDisplay display;
        display.on = false;
        // how picks the ending: 0 key, 1 tap, 2 time-out, 3 destroying the window. Only the
        // time-out row uses a 50 ms wait; the others use 60000 ms so the timer cannot end them
        // first.
        auto window = std::make_unique<DisplayOffWindow>(display, how == 2 ? 50 : 60000);
        QSignalSpy finished(window.get(), &DisplayOffWindow::finished);
        window->start();
        // start() takes both the keyboard and the mouse.
        QVERIFY(window->holdsKeyboard());
        QCOMPARE(QWidget::keyboardGrabber(), window.get());
        QCOMPARE(QWidget::mouseGrabber(), window.get());
        switch (how) {
        case 0:
            QTest::keyClick(window.get(), Qt::Key_Space);
            break;
        case 1:
            QTest::mouseClick(window.get(), Qt::LeftButton);
            break;
        case 2:
            QVERIFY(finished.wait(5000));
            break;
        default:
            // Destroying the window must release both grabs as well.
            window.reset();
            break;
        }
        QCOMPARE(QWidget::keyboardGrabber(), nullptr);
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        QCOMPARE(display.switches, switches);
        // Nothing more to check once the window is gone.
        if (!window)
            return;
        QVERIFY(!window->holdsKeyboard());
        QVERIFY(!window->isVisible());
        // A key after the end must neither emit finished again nor switch the display.
        QCOMPARE(finished.size(), 1);
        QTest::keyClick(window.get(), Qt::Key_Space); // once only
        QCOMPARE(finished.size(), 1);
        QCOMPARE(display.switches, switches);
    }

private:
    std::unique_ptr<test::TempDataRoot> m_root;
};

KYR_TEST_MAIN(UtilitiesTest)
#include "tst_utilities.moc"
