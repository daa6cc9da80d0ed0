/*
 * Checks the platform layer against a temporary data root: locating the data root, copying shipped
 * data into it, mapping program paths to commands, and the fake launcher, ask service and log used
 * in tests. It also covers the settable clock and the font start-up steps. Most tests first create
 * a test::TempDataRoot, which makes dataRoot() return a fresh directory and turns on the fake
 * device, so launches and questions are recorded instead of carried out. The platform program test
 * also points the XDG variables into that root, so default applications and desktop entries come
 * from files the test itself writes.
 */
#include "platform/AskService.h"
#include "platform/Clock.h"
#include "platform/FakeLog.h"
#include "platform/Folders.h"
#include "platform/FontStart.h"
#include "platform/Launcher.h"
#include "platform/PlatformPrograms.h"
#include "platform/ProgramStart.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>

#include <thread>

using namespace kyr;

class PlatformTest : public QObject
{
    Q_OBJECT

private slots:
    void dataRootFromEnvironment()
    {
        test::TempDataRoot root;
        // The data root comes from the environment that TempDataRoot sets up, and its presence
        // also switches usingFakeDevice on.
        QCOMPARE(dataRoot(), root.path());
        QVERIFY(usingFakeDevice());
    }

    void seedingOnlyAddsWhatIsMissing()
    {
        QTemporaryDir shipped;
        test::TempDataRoot root;
        const QString data = shipped.path() + u'/';
        QVERIFY(QDir().mkpath(data + "User/Config"));
        QVERIFY(QDir().mkpath(data + "Themes/Empty"));
        QFile a(data + "User/Config/defaults.dat");
        QVERIFY(a.open(QIODevice::WriteOnly) && a.write("shipped") == 7);
        a.close();
        QFile b(data + "Themes/t.png");
        QVERIFY(b.open(QIODevice::WriteOnly) && b.write("png") == 3);
        b.close();
        QVERIFY(QFile::link(data + "Themes/t.png", data + "Themes/link.png"));
        // A user copy already in the data root must survive seeding, so it differs from the
        // shipped content.
        QVERIFY(root.writeBytes(QStringLiteral("User/Config/defaults.dat"), "mine"));

        // Seeding copies only what is missing: the user file stays "mine", the missing png arrives
        // and the empty folder is recreated. The symlink is not carried over, and a shipped folder
        // that does not exist makes it return false.
        QVERIFY(seedDataRoot(root.path(), data));
        QCOMPARE(root.readBytes(QStringLiteral("User/Config/defaults.dat")), QByteArray("mine"));
        QCOMPARE(root.readBytes(QStringLiteral("Themes/t.png")), QByteArray("png"));
        QVERIFY(QFileInfo(root.filePath(QStringLiteral("Themes/Empty"))).isDir());
        QVERIFY(!QFileInfo(root.filePath(QStringLiteral("Themes/link.png"))).exists());
        QVERIFY(!seedDataRoot(root.path(), data + "missing"));
    }

    // Two programs starting together seed the same data root side by side: neither reports a failure for
    // the files the other copied first, and every file arrives whole.
    void seedingSideBySide()
    {
        QTemporaryDir shipped;
        test::TempDataRoot root;
        const QString data = shipped.path() + u'/';
        QVERIFY(QDir().mkpath(data + "Themes"));
        const QByteArray content(4096, 'x');
        // 400 files of 4 KB widen the window in which both seeders work on the same files at once.
        for (int i = 0; i < 400; ++i) {
            QFile file(data + QStringLiteral("Themes/%1.png").arg(i));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        }
        bool first = false;
        bool second = false;
        // The second seeder runs on its own thread while this one seeds the same root, so both
        // race over every file.
        std::thread other([&] { second = seedDataRoot(root.path(), data); });
        first = seedDataRoot(root.path(), data);
        other.join();
        QVERIFY(first);
        QVERIFY(second);
        // Each file must be complete, never a partial copy left by one seeder while the other
        // skipped it.
        for (int i = 0; i < 400; ++i)
            QCOMPARE(root.readBytes(QStringLiteral("Themes/%1.png").arg(i)), content);
    }

    // A program's first start seeds its data root once: what the user deletes later stays deleted, and a
    // seeding that failed is tried again at the next start.
    void firstStartSeedsOnce()
    {
        QTemporaryDir shipped;
        test::TempDataRoot root;
        const QString data = shipped.path() + u'/';
        QVERIFY(QDir().mkpath(data + "User/Config"));
        QFile file(data + "User/Config/defaults.dat");
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("shipped") == 7);
        file.close();

        // A failed seeding leaves no mark, so the next start tries again.
        QVERIFY(!seedOnFirstStart(root.path(), data + "missing"));
        QVERIFY(!QFileInfo::exists(seededMarkPath(root.path())));
        QVERIFY(seedOnFirstStart(root.path(), data));
        QCOMPARE(root.readBytes(QStringLiteral("User/Config/defaults.dat")), QByteArray("shipped"));
        // Success leaves a mark file, and later starts check it and skip copying.
        QVERIFY(QFileInfo(seededMarkPath(root.path())).isFile());

        QVERIFY(QFile::remove(root.filePath(QStringLiteral("User/Config/defaults.dat"))));
        // With the mark present seeding still reports success but does not restore the file the
        // user removed.
        QVERIFY(seedOnFirstStart(root.path(), data));
        QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("User/Config/defaults.dat"))));
    }

    // Rows map a stored target to the bundled program name, or to an empty string when it is not
    // one of ours.
    void systemPrograms_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("program");
        const QString root = dataRoot();
        // A target in the data root matches case-insensitively and loses its .exe, so SETTINGS.EXE
        // still gives Settings.
        QTest::newRow("in the data root") << root + "Settings.exe"
                                          << "Settings";
        QTest::newRow("any case") << root + "SETTINGS.EXE"
                                  << "Settings";
        // A target stored with the %s prefix and backslashes resolves like one in the data root:
        // Extensions\Run.exe gives Run.
        QTest::newRow("stored with %s") << "%sExtensions\\Run.exe"
                                        << "Run";
        QTest::newRow("bare name") << "taskbar"
                                   << "taskbar";
        QTest::newRow("program folder") << programFolder() + "KYRLauncher"
                                        << "KYRLauncher";
        // Only the data root and program folder count, so the same file name elsewhere gives no
        // program.
        QTest::newRow("same name elsewhere") << "/usr/bin/Settings.exe"
                                             << "";
        QTest::newRow("other program") << "notepad.exe"
                                       << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void systemPrograms()
    {
        QFETCH(QString, target);
        QFETCH(QString, program);
        QCOMPARE(systemProgramName(target), program);
    }

    void commands()
    {
        QTemporaryDir dir;
        // An empty file with owner execute permission counts as runnable, and nothing more is
        // needed for this test.
        const QString script = dir.filePath(QStringLiteral("tool"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // An executable runs directly with the caller's arguments appended, while a folder opens
        // through xdg-open. A missing path gives an empty command, meaning nothing to start.
        QCOMPARE(commandFor(script, {"-x"}), (QStringList{script, "-x"}));
        QCOMPARE(commandFor(dir.path(), {}), (QStringList{"xdg-open", dir.path()}));
        QCOMPARE(commandFor(dir.filePath(QStringLiteral("missing")), {}), QStringList());
        // A bare .exe name resolves to the bundled program of the same name without its extension,
        // and an argument with a space stays one argument.
        QCOMPARE(commandFor(QStringLiteral("Volume.exe"), {"a b"}),
                 (QStringList{programFolder() + "Volume", "a b"}));
    }

    void shortcutsAndDesktopFiles()
    {
        test::TempDataRoot root;
        // Shortcut files are written as UTF-16 text holding a quoted target followed by the
        // shortcut's own arguments.
        QVERIFY(root.writeUtf16(QStringLiteral("Menu/Run.lnk"),
                                QStringLiteral("33#\"%sExtensions\\Run.exe\" -q")));
        // The shortcut's arguments (-q) come before the caller's (x), and its %s target maps into
        // the program folder.
        QCOMPARE(commandFor(root.filePath(QStringLiteral("Menu/Run.lnk")), {"x"}),
                 (QStringList{programFolder() + "Run", "-q", "x"}));
        // A shortcut to a shortcut is followed once, not forever.
        QVERIFY(root.writeUtf16(QStringLiteral("a.lnk"),
                                QStringLiteral("33#\"") + root.filePath(QStringLiteral("b.lnk")) + u'"'));
        QVERIFY(root.writeUtf16(QStringLiteral("b.lnk"),
                                QStringLiteral("33#\"") + root.filePath(QStringLiteral("a.lnk")) + u'"'));
        // a.lnk and b.lnk point at each other, so resolution stops after one hop and yields no
        // command.
        QCOMPARE(commandFor(root.filePath(QStringLiteral("a.lnk")), {}), QStringList());
        QVERIFY(root.writeBytes(QStringLiteral("ed.desktop"),
                                "[Desktop Entry]\nType=Application\nExec=ed --new %f\n"));
        // The %f field code in Exec is replaced by the caller's argument.
        QCOMPARE(commandFor(root.filePath(QStringLiteral("ed.desktop")), {"/tmp/x"}),
                 (QStringList{"ed", "--new", "/tmp/x"}));
        QVERIFY(root.writeBytes(QStringLiteral("web.desktop"),
                                "[Desktop Entry]\nType=Link\nURL=https://example.org/\n"));
        // A Link entry opens its URL through xdg-open.
        QCOMPARE(commandFor(root.filePath(QStringLiteral("web.desktop")), {}),
                 (QStringList{"xdg-open", "https://example.org/"}));
        QVERIFY(root.writeBytes(QStringLiteral("gone.desktop"),
                                "[Desktop Entry]\nType=Application\nHidden=true\nExec=x\n"));
        // A Hidden entry counts as absent, so it yields no command.
        QCOMPARE(commandFor(root.filePath(QStringLiteral("gone.desktop")), {}), QStringList());
    }

    void platformPrograms()
    {
        // Windows system paths are recognised regardless of case or slash direction, but only at
        // the root: /usr/Windows is not matched.
        QCOMPARE(platformProgram(u"\\Windows\\fexplore.exe"), std::optional(PlatformProgram::FileExplorer));
        QCOMPARE(platformProgram(u"/WINDOWS/CTLPNL.EXE"), std::optional(PlatformProgram::SettingsRunner));
        QCOMPARE(platformProgram(u"\\Windows\\Calendar.lnk"), std::optional(PlatformProgram::Calendar));
        QCOMPARE(platformProgram(u"/usr/Windows/fexplore.exe"), std::nullopt);
        QCOMPARE(platformProgram(u"\\Windows\\iexplore.exe"), std::optional(PlatformProgram::Browser));
        QCOMPARE(platformProgram(u"\\windows\\CMD.EXE"), std::optional(PlatformProgram::Terminal));
        QCOMPARE(platformProgram(u"\\Windows\\calc.exe"), std::optional(PlatformProgram::Calculator));

        test::TempDataRoot root;
        QVERIFY(root.writeBytes("config/mimeapps.list",
                                "[Default Applications]\ninode/directory=files.desktop;\n"));
        QVERIFY(root.writeBytes("share/applications/files.desktop",
                                "[Desktop Entry]\nType=Application\nExec=files --new-window %U\n"));
        QVERIFY(root.writeBytes(
            "share/applications/clock.desktop",
            "[Desktop Entry]\nType=Application\nName=Date and Time\nExec=clock\nCategories=Settings;\n"));
        // The XDG variables steer default-application and desktop-entry lookup into the temporary
        // root. The DIRS variables point at a folder that does not exist, so no system-wide
        // entries interfere.
        qputenv("XDG_CONFIG_HOME", root.filePath("config").toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", root.filePath("none").toLocal8Bit());
        qputenv("XDG_DATA_HOME", root.filePath("share").toLocal8Bit());
        qputenv("XDG_DATA_DIRS", root.filePath("none").toLocal8Bit());
        // inode/directory resolves through mimeapps.list to files.desktop, and %U takes the
        // caller's argument.
        QCOMPARE(commandFor("\\Windows\\fexplore.exe", {"/home"}),
                 (QStringList{"files", "--new-window", "/home"}));
        // The first argument selects which control panel page is opened: ",16,0" reaches the clock
        // entry written above, while ",13,0" falls back to the bundled Settings program.
        QCOMPARE(commandFor("\\Windows\\ctlpnl.exe", {"cplmain.cpl,16,0"}), (QStringList{"clock"}));
        QCOMPARE(commandFor("\\Windows\\ctlpnl.exe", {"cplmain.cpl,13,0"}),
                 (QStringList{programFolder() + "Settings"}));
        // Nothing for the calendar on this machine: the start fails softly, and the slot shows it is missing.
        QCOMPARE(commandFor("\\Windows\\Calendar.lnk", {}), QStringList());
        // programMissing is true when no command could be built: the calendar here, and
        // gone.desktop, which was never written. URLs, @ names and plain documents are not treated
        // as missing.
        QVERIFY(programMissing("\\Windows\\Calendar.lnk"));
        QVERIFY(!programMissing("\\Windows\\fexplore.exe"));
        QVERIFY(!programMissing("\\Windows\\ctlpnl.exe"));
        QVERIFY(programMissing(root.filePath("share/applications/gone.desktop")));
        QVERIFY(!programMissing(root.filePath("share/applications/files.desktop")));
        QVERIFY(!programMissing(dataRoot() + "Settings.exe"));
        QVERIFY(!programMissing("https://example.org/"));
        QVERIFY(!programMissing("@clock"));
        QVERIFY(!programMissing("notes.txt"));
        // The programs folder follows XDG_DATA_HOME with applications/ appended.
        QCOMPARE(programsFolder(), root.filePath("share/applications/"));
    }

    void fakeLauncherRecords()
    {
        test::TempDataRoot root;
        fakelog::clear();
        // An empty program name fails and is not recorded, so the launch stays the first entry.
        QVERIFY(launcher().start(QStringLiteral("KYR.exe"), {QStringLiteral("SWITCH")}));
        QVERIFY(!launcher().start(QString()));
        const FakeCall expected{QStringLiteral("launch"), {"KYR.exe", "SWITCH"}};
        // The call is recorded both in memory and in the log file, which is how other processes'
        // calls are read back.
        QCOMPARE(fakelog::recorded().value(0), expected);
        QCOMPARE(fakelog::readLogFile().value(0), expected);
    }

    void fakeLogLinesSurviveAwkwardText()
    {
        const FakeCall call{QStringLiteral("ask"), {"a\tb", "line\nbreak", "back\\slash\\t", ""}};
        // Tabs, newlines, backslashes followed by t, and an empty trailing field must all survive
        // the line encoding unchanged.
        QCOMPARE(fakelog::decodeLine(fakelog::encodeLine(call)), call);
    }

    void fakeAskAnswersFromTheQueueThenCautiously()
    {
        test::TempDataRoot root;
        fakelog::clear();
        // A queued answer is used once; after that YesNo answers No and OkCancel answers Cancel.
        queueFakeAnswer(Answer::Yes);
        QCOMPARE(askService().ask(nullptr, "KYR", "Clone?", AskButtons::YesNo, AskIcon::Question),
                 Answer::Yes);
        QCOMPARE(askService().ask(nullptr, "KYR", "Clone?", AskButtons::YesNo, AskIcon::Question),
                 Answer::No);
        QCOMPARE(askService().ask(nullptr, "KYR", "Go?", AskButtons::OkCancel, AskIcon::Question),
                 Answer::Cancel);
        askService().tell(nullptr, "KYR", "Done");
        const QList<FakeCall> calls = fakelog::recorded();
        // tell is logged as an "ask" entry with "ok" as its answer, so three asks and one tell
        // make four records.
        QCOMPARE(calls.size(), 4);
        QCOMPARE(calls.at(0), (FakeCall{"ask", {"KYR", "Clone?", "yes"}}));
        QCOMPARE(calls.at(3), (FakeCall{"ask", {"KYR", "Done", "ok"}}));
    }

    void clockCanBeSet()
    {
        ManualClock manual(QDateTime(QDate(2026, 1, 1), QTime(23, 59, 59)));
        setClockForTesting(&manual);
        // 23:59:59 plus 1000 ms gives midnight of the next day, which shows advance takes
        // milliseconds and rolls over the date.
        manual.advance(1000);
        QCOMPARE(kyr::now(), QDateTime(QDate(2026, 1, 2), QTime(0, 0)));
        // Passing nullptr restores the system clock, checked within five seconds of the current
        // time.
        setClockForTesting(nullptr);
        QVERIFY(qAbs(kyr::now().secsTo(QDateTime::currentDateTime())) < 5);
    }
    // The font worker's two steps: the configuration alone when the fonts are waited for before the
    // application says it has started (no waiting on a step that never comes), and Qt's font list too after.
    void fontStartSteps()
    {
        {
            FontStart fonts;
            // Waiting before applicationStarted must return after the configuration step alone.
            FontStart::waitUntilReady();
            fonts.applicationStarted();
        }
        {
            FontStart fonts;
            fonts.applicationStarted();
            FontStart::waitUntilReady();
            // Once started, the second step fills Qt's font list, so at least one family is
            // visible.
            QVERIFY(!QFontDatabase::families().isEmpty());
        }
        {
            FontStart fonts;
            // Destroying a worker that was started but never waited for must not hang.
            fonts.applicationStarted();
        }
    }
};

KYR_TEST_MAIN(PlatformTest)
#include "tst_platform.moc"
