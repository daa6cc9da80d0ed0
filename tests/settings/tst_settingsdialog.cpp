/*
 * Exercises the settings dialog: its controls must give back an unchanged record, map choices to
 * the stored numbers, refuse bad picture fields without writing a byte, and after OK tell a
 * running shell to reload or restart. Fake windows claim the shell's window classes on the private
 * bus and record every message posted to them. The fake log records questions put to the user and
 * programs launched; init clears it so each test sees only its own calls. KYR_SCREEN is 240x320
 * for the whole run, and the one test that changes it puts it back straight after showing its
 * dialog.
 */
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/TaskbarProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "platform/AskService.h"
#include "platform/FakeLog.h"
#include "platform/Folders.h"
#include "platform/MessageBus.h"
#include "settings/SettingsDialog.h"
#include "settings/SettingsProgram.h"
#include "tests/support/FakeCalls.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"
#include "themes/BusShellControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>

using namespace kyr;
using namespace kyr::settings;
using kyr::test::TempDataRoot;

// Needed so SettingsValues can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(kyr::settings::SettingsValues)

namespace {

// A window of the running shell on the private bus, recording what it is posted. The desktop ends the
// taskbar when it is closed, as the real one does.
class FakeWindow
{
public:
    // Claims windowClass on the bus; endsWith, when given, is released together with this window
    // once it is closed.
    explicit FakeWindow(const QString &windowClass, FakeWindow *endsWith = nullptr)
    {
        WindowHandlers handlers;
        // Each post is recorded as its message and wParam; lParam is not kept.
        handlers.post = [this, endsWith](quint32 msg, qint64 wParam, qint64) {
            posts << QPair<quint32, qint64>(msg, wParam);
            if (msg == MessageClose) {
                // The release is deferred to the event loop, so it happens after this handler
                // returns; tests wait for its effects with QTRY_COMPARE.
                QTimer::singleShot(0, [this, endsWith] {
                    m_endpoint.release();
                    if (endsWith)
                        endsWith->m_endpoint.release();
                });
            }
        };
        // Only an Owned claim counts, so a class already held elsewhere makes the test fail
        // instead of letting the posts reach another window.
        claimed = m_endpoint.claim(windowClass, handlers) == WindowEndpoint::Claim::Owned;
    }

    bool claimed = false;
    QList<QPair<quint32, qint64>> posts;

private:
    // Holds the claimed class until a close message releases it.
    WindowEndpoint m_endpoint;
};

using Posts = QList<QPair<quint32, qint64>>;

// Each "ask" call in the fake log, in order, with its values joined by '|', so a test can count
// the questions and search their text.
QStringList recordedQuestions()
{
    QStringList result;
    for (const FakeCall &call : fakelog::recorded()) {
        if (call.kind == u"ask")
            result << call.values.join(u'|');
    }
    return result;
}

// Every file under the root with its bytes, to show that nothing was written.
QMap<QString, QByteArray> snapshot(const QString &root)
{
    // Keyed by full path, so two snapshots compare equal only if the same files exist with the
    // same bytes.
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The fake-calls log is left out, since recording calls during the test may change it.
        if (path.endsWith(QLatin1String("fake-calls.log")))
            continue;
        QFile file(path);
        // A file that cannot be opened is left out of the snapshot.
        if (file.open(QIODevice::ReadOnly))
            files.insert(path, file.readAll());
    }
    return files;
}

// Writes an 8x8 blue PNG at the relative path, creating its folders; a failed QVERIFY here returns
// from this helper only, but the failure is still recorded for the test.
void writePicture(const TempDataRoot &root, const QString &relative)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(QDir().mkpath(QFileInfo(root.filePath(relative)).path()));
    QVERIFY(picture.save(root.filePath(relative), "PNG"));
}

// A data root with a theme of two real pictures and its configuration pointing at them.
void writeConfiguredTheme(const TempDataRoot &root)
{
    writePicture(root, QStringLiteral("Themes/Blue/Blue.png"));
    writePicture(root, QStringLiteral("Themes/Blue/bar.png"));
    writePicture(root, QStringLiteral("Themes/Red/Red.png"));
    // The "%s" prefix stands for the data root; the 240 in the file names is the screen width set
    // in initTestCase.
    QVERIFY(root.writeUtf16(QStringLiteral("User/Config/desktop240.dat"),
                            QStringLiteral("%sThemes/Blue/Blue.png")));
    QVERIFY(root.writeUtf16(QStringLiteral("User/Config/taskbar240.dat"),
                            QStringLiteral("%sThemes/Blue/bar.png")));
}

// Finds a widget by object name; when none matches it warns with the name and returns nullptr.
template <typename Widget>
Widget *child(const QWidget &dialog, const char *name)
{
    auto *widget = dialog.findChild<Widget *>(QLatin1String(name));
    if (!widget)
        qWarning("no widget %s", name);
    return widget;
}

// A record with every field away from its default, including a font face that is not installed, 28
// days ahead and a time picture with free text, so the round trip cannot pass by accident.
SettingsValues everythingSet()
{
    SettingsValues values;
    values.taskbarImage = QStringLiteral("%sThemes/Blue/bar.png");
    values.desktopImage = QStringLiteral("%sThemes/Blue/Blue.png");
    values.loadAtStartup = true;
    values.defaults = {1, 14, 700, 6, 1, 1, 1, QStringLiteral("Some Face Not Installed")};
    values.pim.dateOrder = 0;
    values.pim.calendarDaysAhead = 28;
    values.pim.tasksDaysAhead = 28;
    values.pim.itemDisplay = 1;
    values.pim.privateItems = -1;
    values.pim.timePicture = QStringLiteral("h:mm:ss free text");
    values.startMenu.parts = {1, 0, 1, 0, 1, 0, 1};
    return values;
}

} // namespace

class SettingsDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // Every dialog in these tests is built for a 240x320 screen; okTellsOrRestartsTheShell checks
    // that currentLocation reads width 240.
    void initTestCase() { qputenv("KYR_SCREEN", "240x320"); }

    // Clearing the fake log first keeps question and launch counts local to each test.
    void init() { fakelog::clear(); }

    void untouchedControlsGiveBackTheRecord_data()
    {
        QTest::addColumn<SettingsValues>("values");
        QTest::newRow("defaults") << SettingsValues();
        QTest::newRow("everything set") << everythingSet();
    }

    void untouchedControlsGiveBackTheRecord()
    {
        QFETCH(SettingsValues, values);
        // "/none/" is a data root with no files, and the null callback means the dialog is given
        // nothing to save through.
        SettingsDialog dialog(values, QStringLiteral("/none/"), nullptr);
        QCOMPARE(dialog.values(), values);
    }

    // Sets each control to a chosen entry and checks the number the record then holds.
    void controlsMapToTheStoredNumbers()
    {
        SettingsDialog dialog(SettingsValues(), QStringLiteral("/none/"), nullptr);
        child<QComboBox>(dialog, "tasksDays")->setCurrentText(QStringLiteral("--"));
        child<QComboBox>(dialog, "dateFormat")->setCurrentText(QStringLiteral("Month/Day"));
        child<QComboBox>(dialog, "itemDisplay")->setCurrentText(QStringLiteral("Application"));
        child<QComboBox>(dialog, "fontWeight")->setCurrentText(QStringLiteral("Heavy"));
        child<QCheckBox>(dialog, "hidePrivate")->setChecked(false);
        child<QCheckBox>(dialog, "useLauncher")->setChecked(false);
        child<QCheckBox>(dialog, "clearType")->setChecked(true);
        child<QCheckBox>(dialog, "useStartMenu")->setChecked(false);
        child<QLineEdit>(dialog, "taskbarImage")->clear();
        child<QCheckBox>(dialog, "swipePages")->setChecked(false);
        child<QComboBox>(dialog, "keyboard")->setCurrentText(QStringLiteral("Never"));
        SettingsValues values = dialog.values();
        QCOMPARE(values.touch.swipePages, 0);
        QCOMPARE(values.touch.keyboard, int(TouchSettings::KeyboardNever));
        QCOMPARE(values.pim.tasksDaysAhead, -1); // stored as position 0
        QCOMPARE(values.pim.dateOrder, 1);
        QCOMPARE(values.pim.itemDisplay, 0);
        QCOMPARE(values.pim.privateItems, -1);
        // "Heavy" is stored as weight 900.
        QCOMPARE(values.defaults.fontWeight, 900);
        // The checkboxes for the launcher and start menu are inverted: unticking them stores 1 in
        // noLauncher and noKyrStartMenu.
        QCOMPARE(values.defaults.noLauncher, 1);
        QCOMPARE(values.defaults.clearType, 1);
        QCOMPARE(values.defaults.noKyrStartMenu, 1);
        QVERIFY(!child<QCheckBox>(dialog, "shutdown")->isEnabled());
        // A cleared taskbar field gives an empty string, not "Disabled".
        QCOMPARE(values.taskbarImage, QString());

        child<QComboBox>(dialog, "tasksDays")->setCurrentText(QStringLiteral("0"));
        child<QComboBox>(dialog, "dateFormat")->setCurrentText(QStringLiteral("Day/Month"));
        child<QCheckBox>(dialog, "useStartMenu")->setChecked(true);
        values = dialog.values();
        QCOMPARE(values.pim.tasksDaysAhead, 0); // stored as position 1
        QCOMPARE(values.pim.dateOrder, 0);
        QVERIFY(child<QCheckBox>(dialog, "shutdown")->isEnabled());
    }

    // Stored numbers that no list entry matches leave the combo boxes with no selection.
    void valuesOutsideTheListsSelectNothing()
    {
        SettingsValues stored;
        stored.defaults.fontWeight = 500;
        stored.pim.dateOrder = 7;
        stored.pim.calendarDaysAhead = 40;
        SettingsDialog dialog(stored, QStringLiteral("/none/"), nullptr);
        // Weight 500 is not among the listed weights, so the combo box index is -1.
        QCOMPARE(child<QComboBox>(dialog, "fontWeight")->currentIndex(), -1);
        QCOMPARE(child<QComboBox>(dialog, "dateFormat")->currentIndex(), -1);
        const SettingsValues values = dialog.values();
        QCOMPARE(values.defaults.fontWeight, 0); // no weight chosen: the default
        // A position the list does not hold stays as it was rather than turning into another.
        QCOMPARE(values.pim.dateOrder, 7);
        QCOMPARE(values.pim.calendarDaysAhead, 40);
    }

    // Each row is a desktop field the dialog must refuse, with a word its message must hold.
    void refusedInputWritesNothing_data()
    {
        QTest::addColumn<QString>("desktopField");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder") << "%sThemes/Red"
                                << "is a folder";
        QTest::newRow("not a picture") << "%sThemes/Red/notes.png"
                                       << "cannot be loaded";
        // Typed, this is 2 + 250 + 4 = 256 characters; only once "%s" becomes the data root does
        // it pass 259.
        QTest::newRow("too long") << QStringLiteral("%s") + QString(250, u'x') + QStringLiteral(".png")
                                  << "longer than 259";
    }

    void refusedInputWritesNothing()
    {
        QFETCH(QString, desktopField);
        QFETCH(QString, message);
        TempDataRoot root;
        writeConfiguredTheme(root);
        // A file named like a PNG holding plain text, for the "cannot be loaded" row.
        QVERIFY(root.writeBytes(QStringLiteral("Themes/Red/notes.png"), "just text"));
        const QMap<QString, QByteArray> before = snapshot(root.path());
        const SettingsLocation location = currentLocation();
        SettingsCommit commit(location, nullptr);
        // The dialog saves through the callback, which forwards to commit, so commit.saved() tells
        // whether OK got as far as writing.
        SettingsDialog dialog(loadSettings(location), location.dataRoot,
                              [&commit](const SettingsValues &values) { return commit(values); });
        dialog.show();
        child<QLineEdit>(dialog, "desktopImage")->setText(desktopField);
        // Ticking start-up as well shows that a refusal also keeps the start-up entry from being
        // written.
        child<QCheckBox>(dialog, "loadAtStartup")->setChecked(true);
        child<QPushButton>(dialog, "okButton")->click();
        // After a refusal the dialog stays open.
        QVERIFY(dialog.isVisible());
        QVERIFY(!commit.saved());
        const QStringList questions = recordedQuestions();
        // Exactly one message is shown, and it names the problem.
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions.front().contains(message), qPrintable(questions.front()));
        // Every file under the root is byte for byte as before.
        QCOMPARE(snapshot(root.path()), before);
    }

    void okTellsOrRestartsTheShell_data()
    {
        QTest::addColumn<bool>("shellRuns");
        QTest::addColumn<bool>("changeImage");
        QTest::addColumn<Posts>("desktopPosts");
        QTest::addColumn<Posts>("taskbarPosts");
        QTest::addColumn<bool>("restarted");

        // A reload is MessageUser with DesktopReloadSettings, posted to both windows; a restart
        // closes only the desktop, whose fake ends the taskbar, so the taskbar is posted nothing.
        const Posts reload{{MessageUser, DesktopReloadSettings}};
        const Posts close{{MessageClose, 0}};
        QTest::newRow("reload") << true << false << reload << reload << false;
        QTest::newRow("picture changed") << true << true << close << Posts() << true;
        // With no shell running nothing can be told to reload, so settings start the shell
        // instead.
        QTest::newRow("no shell") << false << false << Posts() << Posts() << true;
    }

    void okTellsOrRestartsTheShell()
    {
        QFETCH(bool, shellRuns);
        QFETCH(bool, changeImage);
        QFETCH(Posts, desktopPosts);
        QFETCH(Posts, taskbarPosts);
        QFETCH(bool, restarted);
        TempDataRoot root;
        writeConfiguredTheme(root);
        std::unique_ptr<FakeWindow> taskbar, desktop;
        if (shellRuns) {
            taskbar = std::make_unique<FakeWindow>(QStringLiteral("KYRTaskbar"));
            // Built with the taskbar, so closing the desktop releases both classes.
            desktop = std::make_unique<FakeWindow>(QStringLiteral("KYRTop"), taskbar.get());
            // Both classes must be ours, or the posts could go to a real shell.
            QVERIFY(taskbar->claimed && desktop->claimed);
        }
        const SettingsLocation location = currentLocation();
        QCOMPARE(location.screenWidth, 240);
        SettingsCommit commit(location, nullptr);
        SettingsDialog dialog(loadSettings(location), location.dataRoot,
                              [&commit](const SettingsValues &values) { return commit(values); });
        dialog.show();
        if (changeImage)
            child<QLineEdit>(dialog, "desktopImage")->setText(QStringLiteral("%sThemes/Red/Red.png"));
        child<QPushButton>(dialog, "okButton")->click();
        // A successful OK closes the dialog after saving and asks nothing.
        QVERIFY(!dialog.isVisible());
        QVERIFY(commit.saved());
        QCOMPARE(recordedQuestions(), QStringList());

        BusShellControl shell;
        // The choice between reload and restart rests only on whether the commit changed a
        // picture.
        const ShellAction action = applyToShell(commit.imageChanged(), shell);
        QCOMPARE(action, restarted ? ShellAction::Restart : ShellAction::Reload);
        if (shellRuns) {
            // Posts can arrive through the event loop, so these wait until the lists match.
            QTRY_COMPARE(desktop->posts, desktopPosts);
            QTRY_COMPARE(taskbar->posts, taskbarPosts);
        }
        // A restart launches KYR.exe from the data root with the SWITCH argument; a reload
        // launches nothing.
        const QStringList launches = test::recordedLaunches();
        if (restarted)
            QCOMPARE(launches, QStringList{location.dataRoot + QStringLiteral("KYR.exe|SWITCH")});
        else
            QCOMPARE(launches, QStringList());
        const QString expectedDesktop = changeImage ? "%sThemes/Red/Red.png" : "%sThemes/Blue/Blue.png";
        // The desktop file holds the picture field as written, in UTF-16.
        QCOMPARE(root.readBytes(QStringLiteral("User/Config/desktop240.dat")),
                 test::utf16(expectedDesktop.toLatin1().constData()));
        // Settings' start-up entry lies in the data root under the fake device.
        QVERIFY(!QFile::exists(root.filePath(QStringLiteral("Autostart/kyr.desktop"))));
    }

    void untickingTweakboxOffersCalibration_data()
    {
        QTest::addColumn<bool>("taskbarRuns");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<Posts>("taskbarPosts");
        QTest::addColumn<int>("questions");
        // Answering yes posts TaskbarCalibrate to the taskbar; answering no posts nothing; with no
        // taskbar running no question is asked.
        QTest::newRow("yes") << true << Answer::Yes << Posts{{MessageUser, TaskbarCalibrate}} << 1;
        QTest::newRow("no") << true << Answer::No << Posts() << 1;
        QTest::newRow("no taskbar") << false << Answer::Yes << Posts() << 0;
    }

    void untickingTweakboxOffersCalibration()
    {
        QFETCH(bool, taskbarRuns);
        QFETCH(Answer, answer);
        QFETCH(Posts, taskbarPosts);
        QFETCH(int, questions);
        std::unique_ptr<FakeWindow> taskbar;
        if (taskbarRuns)
            taskbar = std::make_unique<FakeWindow>(QStringLiteral("KYRTaskbar"));
        // An answer is queued only when a question is expected, so an unexpected one cannot find a
        // waiting answer.
        if (questions > 0)
            queueFakeAnswer(answer);
        SettingsDialog dialog(SettingsValues(), QStringLiteral("/none/"), nullptr);
        dialog.show();
        dialog.tabs()->setCurrentIndex(SettingsDialog::DefaultsTab);
        child<QCheckBox>(dialog, "useTweakbox")->click();
        QCOMPARE(recordedQuestions().size(), questions);
        if (taskbar) {
            QTRY_COMPARE(taskbar->posts, taskbarPosts);
            // Waiting again and comparing once more shows that no further message arrives late.
            QTest::qWait(50);
            QCOMPARE(taskbar->posts, taskbarPosts);
        }
        // Unticking stores noTweakbox as 1 whatever was answered.
        QCOMPARE(dialog.values().defaults.noTweakbox, 1);
        // Ticking it again asks nothing.
        child<QCheckBox>(dialog, "useTweakbox")->click();
        QCOMPARE(recordedQuestions().size(), questions);
    }

    void pickersAcceptOnlyPictureFiles_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("desktop png") << "desktopImage"
                                     << "Themes/Red/Red.PNG" << true;
        QTest::newRow("desktop folder") << "desktopImage"
                                        << "Themes/Red" << false;
        QTest::newRow("desktop gif") << "desktopImage"
                                     << "Themes/Red/Red.gif" << false;
        QTest::newRow("taskbar bmp") << "taskbarImage"
                                     << "Themes/Red/bar.bmp" << true;
        QTest::newRow("taskbar gif") << "taskbarImage"
                                     << "Themes/Red/bar.gif" << false;
    }

    void pickersAcceptOnlyPictureFiles()
    {
        QFETCH(QString, field);
        QFETCH(QString, chosen);
        QFETCH(bool, accepted);
        TempDataRoot root;
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("Themes/Red"))));
        SettingsValues values;
        // Both fields point into Themes/Blue, which does not exist, so the chooser must start in
        // that folder by name.
        values.desktopImage = values.taskbarImage = QStringLiteral("%sThemes/Blue/old.png");
        SettingsDialog dialog(values, root.path(), nullptr);
        QStringList calls;
        // Replaces the file dialog: it records the start path, filter and title it was given, then
        // returns the chosen file through path; returning true means a file was chosen.
        dialog.setChooser([&](QWidget *, QString &path, const QString &filter, const QString &title) {
            calls << path << filter << title;
            // The chosen files are never created, so acceptance here rests on the name alone;
            // "Red.PNG" shows that the extension is matched ignoring case.
            path = root.filePath(chosen);
            return true;
        });
        auto *edit = child<QLineEdit>(dialog, field.toLatin1().constData());
        child<QPushButton>(dialog, (field + QStringLiteral("Browse")).toLatin1().constData())->click();
        const QString title =
            field == u"desktopImage" ? QStringLiteral("Desktop Image") : QStringLiteral("Taskbar Image");
        // Both pickers start in the current picture's folder with the "*.bmp" filter and a title
        // naming the field.
        QCOMPARE(calls,
                 (QStringList{root.filePath(QStringLiteral("Themes/Blue")), QStringLiteral("*.bmp"), title}));
        // A refused choice leaves the field at its old text; both fields start with the same text,
        // so values.desktopImage serves for either.
        QCOMPARE(edit->text(), accepted ? root.filePath(chosen) : values.desktopImage);
        // A refused choice shows one message; an accepted one shows none.
        QCOMPARE(recordedQuestions().size(), accepted ? 0 : 1);
    }

    // Every control stays on a small screen: nothing is cut off at the right edge.
    void fitsTheScreen_data()
    {
        QTest::addColumn<QByteArray>("screen");
        QTest::addColumn<int>("width");
        QTest::newRow("240x320") << QByteArray("240x320") << 240;
        QTest::newRow("480x640") << QByteArray("480x640") << 480;
    }

    void fitsTheScreen()
    {
        QFETCH(QByteArray, screen);
        QFETCH(int, width);
        // The screen must be set before the dialog is built and is restored right after, so later
        // tests see 240x320 again.
        qputenv("KYR_SCREEN", screen);
        SettingsDialog dialog(everythingSet(), QStringLiteral("/none/"), nullptr);
        dialog.show();
        qputenv("KYR_SCREEN", "240x320");
        // The dialog takes the full width of the screen.
        QCOMPARE(dialog.width(), width);
        for (int tab = 0; tab < SettingsDialog::TabCount; ++tab) {
            dialog.tabs()->setCurrentIndex(tab);
            // Every tab's page is a scroll area.
            auto *area = qobject_cast<QScrollArea *>(dialog.tabs()->currentWidget());
            QVERIFY(area);
            // A short wait lets the tab lay itself out before its width is read.
            QTest::qWait(20);
            // The page must be no wider than the visible area, so nothing needs scrolling
            // sideways; on failure the tab number is printed.
            QVERIFY2(area->widget()->width() <= area->viewport()->width(), qPrintable(QString::number(tab)));
        }
    }

    void helpShowsTheTextOfTheCurrentTab()
    {
        TempDataRoot root;
        SettingsDialog dialog(SettingsValues(), root.path(), nullptr);
        // The PIM tab's help text is the file ending in "Tab 3".
        dialog.tabs()->setCurrentIndex(SettingsDialog::PimTab);
        child<QPushButton>(dialog, "helpButton")->click();
        // Help launches KYRHelp from the program folder with the path of that text file under the
        // data root.
        QCOMPARE(test::recordedLaunches(),
                 QStringList{programFolder() + QStringLiteral("KYRHelp|") + root.path() +
                             QStringLiteral("Help/Language/English/Settings - Tab 3.txt")});
    }
};

KYR_TEST_MAIN(SettingsDialogTest)
#include "tst_settingsdialog.moc"
