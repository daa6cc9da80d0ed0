/*
 * Checks how slot targets, paths and Menu shortcuts are opened, listed, added and drawn. A
 * TargetOpener works over a RecordingDesktop and a fresh data root in each test. Each case
 * compares three records with expected lists: the launches recorded by the test support, the
 * desktop calls, and the fake log's "ask" entries. Expected launches use "<root>" and "<programs>"
 * placeholders that expand() fills in before comparing, and they show a program and its argument
 * separated by "|". Menu tests write .lnk shortcuts in UTF-16 and .desktop entries as bytes under
 * User/Menu/, and icon tests compare against builtin icons or one-colour pictures saved in the
 * data root.
 */
#include "common/Shortcut.h"
#include "desktop/targets/MenuFolder.h"
#include "desktop/targets/TargetIcon.h"
#include "desktop/targets/TargetOpener.h"
#include "library/icons/BuiltinIcons.h"
#include "platform/FakeLog.h"
#include "platform/FileIcons.h"
#include "platform/Launcher.h"
#include "platform/PlatformPrograms.h"
#include "tests/support/FakeCalls.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QImage>

using namespace kyr;

namespace {

// The desktop around the opener: one slot, and a record of the desktop's own words it was asked for.
class RecordingDesktop : public TargetDesktop
{
public:
    // Only slot number 1 returns this record; any other number reads as no record, which
    // openSlotFailures uses for a slot whose file is missing.
    std::optional<SlotRecord> slot;
    // Returned by foldersInFileManager; when true, the rows expect folders to go to
    // \Windows\fexplore.exe instead of the launcher in the data root.
    bool fileManager = false;
    // Desktop operations in the order they were asked for: page links record "target mode N" with
    // the SwitchMode as an integer, and layer links record just the target.
    QStringList calls;

    std::optional<SlotRecord> readSlot(int slotNumber) const override
    {
        return slotNumber == 1 ? slot : std::nullopt;
    }
    bool foldersInFileManager() const override { return fileManager; }
    // No window owns dialogs in these tests.
    QWidget *dialogOwner() const override { return nullptr; }
    void goBack() override { calls << QStringLiteral("back"); }
    void openPageProperties() override { calls << QStringLiteral("page properties"); }
    void followPageLink(const QString &target, SwitchMode mode) override
    {
        // For example, "Virtual Page 3,2" opened with SwitchMode::Clone records "Virtual Page 3,2
        // mode 1", as the page link row expects.
        calls << QStringLiteral("%1 mode %2").arg(target).arg(int(mode));
    }
    void followLayerLink(const QString &target) override { calls << target; }
};

// A Launcher whose every start fails; it is installed with setLauncherForTesting to see what
// openSlot reports when a program cannot be started.
class FailingLauncher : public Launcher
{
public:
    bool start(const QString &, const QStringList &) override { return false; }
};

// "<root>" in an expected launch is the data root, "<programs>" the Programs folder.
QStringList expand(QStringList texts, const QString &root)
{
    // Each text is taken by reference so the placeholders are replaced in this copy of the list;
    // the Programs folder is read from programsFolder() at each call.
    for (QString &text : texts)
        text.replace(QStringLiteral("<root>"), root).replace(QStringLiteral("<programs>"), programsFolder());
    return texts;
}

// Builds a shortcut file's text through Shortcut itself, so the files written here come from the
// same class the code under test reads; arguments default to none.
QString shortcutText(const QString &target, const QString &arguments = {})
{
    Shortcut shortcut;
    shortcut.target = target;
    shortcut.arguments = arguments;
    return shortcut.text();
}

QByteArray linkEntry(const QString &folder)
{
    return "[Desktop Entry]\nType=Link\nName=Linked\nURL=file://" + folder.toUtf8() + "\n";
}

} // namespace

class TargetsTest : public QObject
{
    Q_OBJECT

private slots:
    // Clears the fake log before every test function, so records from one function cannot reach
    // the next.
    void init() { fakelog::clear(); }

    // Rows cover directives and desktop words matched regardless of case ("@MY DEVICE", "@BACK"),
    // a directive from applets.dat taking precedence, folders by attribute, page and layer links,
    // and targets that open nothing.
    void openSlot_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("attribute");
        QTest::addColumn<bool>("fileManager");
        QTest::addColumn<QStringList>("launched");
        QTest::addColumn<QStringList>("desktopCalls");

        const QStringList none;
        // The applets.dat written in openSlot names /opt/clock-tool, and this row expects "@clock"
        // to start it rather than being read as a desktop word.
        QTest::newRow("directive first") << "@clock" << 1 << false << QStringList{"/opt/clock-tool"} << none;
        QTest::newRow("launcher word")
            << "@Launcher" << 0 << false << QStringList{"<root>KYRLauncher.exe"} << none;
        QTest::newRow("back") << "@BACK" << 0 << false << none << QStringList{"back"};
        // "@page propertie" is 15 characters with the "@", one short of the full word, and still
        // reaches openPageProperties.
        QTest::newRow("page properties on 15 characters")
            << "@page propertie" << 0 << false << none << QStringList{"page properties"};
        QTest::newRow("my device in capitals")
            << "@MY DEVICE" << 0 << false << QStringList{"<root>KYRLauncher.exe|/"} << none;
        QTest::newRow("my device in the file manager")
            << "@my device" << 0 << true << QStringList{"\\Windows\\fexplore.exe|/"} << none;
        // Only the whole text "@my device" is the desktop word; with a trailing "s" the target is
        // started as given.
        QTest::newRow("my device only as the whole text")
            << "@my devices" << 0 << false << QStringList{"@my devices"} << none;
        QTest::newRow("programs") << "@programs" << 0 << false
                                  << QStringList{"<root>KYRLauncher.exe|<programs>"} << none;
        QTest::newRow("page link") << "Virtual Page 3,2" << 0 << false << none
                                   << QStringList{"Virtual Page 3,2 mode 1"};
        QTest::newRow("layer link") << "layer 4" << 0 << false << none << QStringList{"layer 4"};
        // The same path /srv/docs is browsed in the launcher with attribute 101 but started as a
        // file in the "locked file" row with 100, so the attribute decides the case.
        QTest::newRow("locked folder")
            << "/srv/docs" << 101 << false << QStringList{"<root>KYRLauncher.exe|/srv/docs"} << none;
        QTest::newRow("storage card")
            << "/media/card" << 2 << true << QStringList{"\\Windows\\fexplore.exe|/media/card"} << none;
        // "\\" with attribute 3 is opened as "/" in the launcher.
        QTest::newRow("root of an old slot")
            << "\\" << 3 << false << QStringList{"<root>KYRLauncher.exe|/"} << none;
        QTest::newRow("locked file") << "/bin/sh" << 100 << false << QStringList{"/bin/sh"} << none;
        // A program this machine lacks starts nothing; openSlot checks the "not installed" message
        // for this row instead.
        QTest::newRow("program not installed") << "/usr/bin/kyr-missing" << 0 << false << none << none;
        // An empty target opens nothing, yet openSlot still returns true, as the QVERIFY in
        // openSlot requires for every row.
        QTest::newRow("nothing to open") << "" << 0 << false << none << none;
    }

    void openSlot()
    {
        QFETCH(QString, target);
        QFETCH(int, attribute);
        QFETCH(bool, fileManager);
        QFETCH(QStringList, launched);
        QFETCH(QStringList, desktopCalls);

        // Each run gets its own data root, so the applets.dat written next and every "<root>" path
        // point into a fresh folder.
        test::TempDataRoot root;
        QVERIFY(root.writeUtf16("User/Config/applets.dat", "cplmain.cpl,16,0 /opt/clock-tool\n"));
        RecordingDesktop desktop;
        desktop.fileManager = fileManager;
        desktop.slot = SlotRecord{};
        desktop.slot->target = target;
        desktop.slot->attribute = attribute;
        TargetOpener opener(desktop, root.path());

        // Cleared again after setup, so only what openSlot records is compared.
        fakelog::clear();
        // Slot 1 is the only slot RecordingDesktop returns; every row expects true, including
        // those that open nothing.
        QVERIFY(opener.openSlot(1, SwitchMode::Clone));
        QCOMPARE(test::recordedLaunches(), expand(launched, root.path()));
        QCOMPARE(desktop.calls, desktopCalls);
        // A program this machine lacks is not started: the user is told it is not installed.
        QStringList told;
        for (const FakeCall &call : fakelog::recorded()) {
            if (call.kind == u"ask")
                told << call.values.value(1);
        }
        // Only the "program not installed" row expects an ask; the message text is the second
        // value of the ask record.
        QCOMPARE(told, QTest::currentDataTag() == QByteArray("program not installed")
                           ? QStringList{"\"kyr-missing\" is not installed on this machine."}
                           : QStringList());
    }

    void openSlotFailures()
    {
        test::TempDataRoot root;
        RecordingDesktop desktop;
        TargetOpener opener(desktop, root.path());
        // A slot whose file is missing has nothing to open.
        QVERIFY(opener.openSlot(2));
        QVERIFY(test::recordedLaunches().isEmpty());

        // The failing launcher is removed again before any check runs, because a failed QVERIFY
        // returns early and would leave it installed for later tests.
        FailingLauncher failing;
        setLauncherForTesting(&failing);
        desktop.slot = SlotRecord{};
        desktop.slot->target = QStringLiteral("/bin/sh");
        // /bin/sh is started as a program, so the launch failure makes openSlot return false.
        const bool opened = opener.openSlot(1);
        const bool directive = opener.openTarget(QStringLiteral("@new email"), 0);
        setLauncherForTesting(nullptr);
        QVERIFY(!opened);
        // A directive was handled, whatever became of it.
        QVERIFY(directive);
    }

    // Paths opened directly, without a slot: shortcuts to folders go to the launcher, shortcuts to
    // files are started as the .lnk itself, and "@" texts are started as they are, not read as
    // directives or desktop words.
    void openPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("launched");

        // The settings runner gets the "cplmain.cpl,2,0" argument only when spelt exactly
        // "\\Windows\\ctlpnl.exe"; the next row's other spelling is started bare.
        QTest::newRow("settings runner")
            << "\\Windows\\ctlpnl.exe" << QStringList{"\\Windows\\ctlpnl.exe|cplmain.cpl,2,0"};
        QTest::newRow("settings runner spelt otherwise")
            << "\\windows\\CTLPNL.EXE" << QStringList{"\\windows\\CTLPNL.EXE"};
        QTest::newRow("shortcut to a folder")
            << "<root>Docs.lnk" << QStringList{"<root>KYRLauncher.exe|<root>Docs"};
        // Here.lnk's target "%sDocs" is expected to open <root>Docs, so "%s" in a shortcut target
        // becomes the data root.
        QTest::newRow("shortcut to a folder below the data root")
            << "<root>Here.lnk" << QStringList{"<root>KYRLauncher.exe|<root>Docs"};
        QTest::newRow("desktop link to a folder")
            << "<root>Docs.desktop" << QStringList{"<root>KYRLauncher.exe|<root>Docs"};
        QTest::newRow("shortcut to a file") << "<root>Tool.lnk" << QStringList{"<root>Tool.lnk"};
        // Upper.LNK points at the Docs folder, yet it is started as the file itself, so its
        // upper-case suffix is not read as a shortcut.
        QTest::newRow("shortcut suffix in other letters")
            << "<root>Upper.LNK" << QStringList{"<root>Upper.LNK"};
        QTest::newRow("no directives") << "@clock" << QStringList{"@clock"};
        QTest::newRow("no desktop words") << "@my device" << QStringList{"@my device"};
    }

    void openPath()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, launched);

        test::TempDataRoot root;
        QVERIFY(QDir().mkpath(root.filePath("Docs")));
        QVERIFY(root.writeUtf16("Docs.lnk", shortcutText(root.filePath("Docs"))));
        QVERIFY(root.writeUtf16("Here.lnk", shortcutText("%sDocs")));
        QVERIFY(root.writeUtf16("Upper.LNK", shortcutText(root.filePath("Docs"))));
        QVERIFY(root.writeUtf16("Tool.lnk", shortcutText("/usr/bin/xterm", "-e top")));
        QVERIFY(root.writeBytes("Docs.desktop", linkEntry(root.filePath("Docs"))));
        RecordingDesktop desktop;
        TargetOpener opener(desktop, root.path());

        // openPath gets the expanded path and must report success for every row; what it did is
        // read from the recorded launches.
        QVERIFY(opener.openPath(expand({path}, root.path()).front()));
        QCOMPARE(test::recordedLaunches(), expand(launched, root.path()));
    }

    // Entries leading to a folder come first, then the rest, each group ordered by name regardless
    // of case: "Y.desktop" comes before "z.lnk", and "a.lnk", "b.lnk" before "C.desktop".
    // notes.txt is left out, and a missing folder gives an empty list.
    void menuOrder()
    {
        test::TempDataRoot root;
        const QString menu = menuFolderPath(root.path());
        // The Menu folder path ends with a slash, so file names are joined to it directly, as in
        // menu + "a.lnk" below.
        QCOMPARE(menu, root.filePath("User/Menu/"));
        QVERIFY(QDir().mkpath(root.filePath("Docs")));
        QVERIFY(root.writeUtf16("User/Menu/b.lnk", shortcutText("/usr/bin/xterm")));
        QVERIFY(root.writeUtf16("User/Menu/a.lnk", shortcutText("/usr/bin/missing")));
        QVERIFY(root.writeUtf16("User/Menu/z.lnk", shortcutText(root.filePath("Docs"))));
        QVERIFY(root.writeBytes("User/Menu/Y.desktop", linkEntry(root.filePath("Docs"))));
        QVERIFY(root.writeBytes("User/Menu/C.desktop", "[Desktop Entry]\nType=Application\nExec=x\n"));
        QVERIFY(root.writeBytes("User/Menu/notes.txt", "not a shortcut"));

        QList<MenuEntry> expected{
            {"Y.desktop", true}, {"z.lnk", true}, {"a.lnk", false}, {"b.lnk", false}, {"C.desktop", false}};
        QCOMPARE(readMenuEntries(menu, root.path()), expected);
        QVERIFY(readMenuEntries(root.filePath("User/Nothing/"), root.path()).isEmpty());
    }

    // In remove mode a choice deletes the chosen file instead of opening it, and the mode ends
    // after that one choice.
    void removeMode()
    {
        test::TempDataRoot root;
        const QString menu = menuFolderPath(root.path());
        for (const char *name : {"a.lnk", "b.lnk", "z.lnk"})
            QVERIFY(root.writeUtf16(QStringLiteral("User/Menu/") + name, shortcutText("/usr/bin/xterm")));
        RecordingDesktop desktop;
        TargetOpener opener(desktop, root.path());
        const auto open = [&opener](const QString &path) { return opener.openPath(path); };

        MenuChoice choice;
        choice.setRemoveMode(true);
        QVERIFY(choice.choose(menu, {"b.lnk", false}, open));
        QVERIFY(!choice.removeMode());
        QVERIFY(test::recordedLaunches().isEmpty());
        QCOMPARE(QDir(menu).entryList(QDir::Files), (QStringList{"a.lnk", "z.lnk"}));

        // The next choice opens again.
        QVERIFY(choice.choose(menu, {"a.lnk", false}, open));
        // The open callback receives the Menu folder joined with the entry name, and a shortcut to
        // a file is started as the .lnk itself.
        QCOMPARE(test::recordedLaunches(), QStringList{menu + "a.lnk"});
        QCOMPARE(QDir(menu).entryList(QDir::Files), (QStringList{"a.lnk", "z.lnk"}));

        // A popup that closes without a choice, or never opened, ends the remove mode too.
        choice.setRemoveMode(true);
        choice.closed();
        QVERIFY(!choice.removeMode());
    }

    void menuShortcuts()
    {
        test::TempDataRoot root;
        const QString menu = menuFolderPath(root.path());
        // An 8x8 one-colour picture, so the sampled pixel (4, 4) of the drawn icon can only have
        // this colour if the entry's Icon was used.
        QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
        picture.fill(qRgb(200, 10, 30));
        QVERIFY(picture.save(root.filePath("tool.png")));
        QVERIFY(root.writeBytes("apps/tool.desktop",
                                "[Desktop Entry]\nType=Application\nName=Tool Box\nIcon=" +
                                    root.filePath("tool.png").toUtf8() + "\nExec=/bin/true --window %f\n"));
        QVERIFY(root.writeUtf16("User/Menu/Tool.lnk", shortcutText(root.filePath("apps/tool.desktop"))));
        QVERIFY(root.writeUtf16("User/Menu/Echo.lnk", shortcutText("/bin/echo", "one \"two three\"")));

        // What a real launch of each Menu entry runs.
        QCOMPARE(commandFor(menu + "Echo.lnk", {}), (QStringList{"/bin/echo", "one", "two three"}));
        // With no files given, the "%f" of the entry's Exec line is dropped, leaving /bin/true
        // --window.
        QCOMPARE(commandFor(menu + "Tool.lnk", {}), (QStringList{"/bin/true", "--window"}));
        // The shortcut to a desktop entry shows the entry's icon; its name is the shortcut's.
        QCOMPARE(fileIconImage(menu + "Tool.lnk", 8).pixel(4, 4), qRgb(200, 10, 30));
        QCOMPARE(displayName(menu + "Tool.lnk"), QStringLiteral("Tool"));
        QCOMPARE(displayName(root.filePath("apps/tool.desktop")), QStringLiteral("Tool Box"));
    }

    // fileName is the file expected in the Menu folder, and an empty one means addProgramToMenu
    // must fail and leave only xterm.lnk; content is the expected shortcut text, encoded as UTF-16
    // for comparison.
    void addProgram_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("fileName"); // empty: nothing may be added
        QTest::addColumn<QString>("content");  // empty: a copy of the chosen shortcut

        // An existing xterm.lnk pointing at /old/target is replaced by a shortcut to the chosen
        // program.
        QTest::newRow("program over an older entry") << "/usr/bin/xterm"
                                                     << "xterm.lnk"
                                                     << "33#\"/usr/bin/xterm\"";
        // The entry's Name "../Web\Browser" names the file: the slash and the backslash each
        // become "-", giving "..-Web-Browser.lnk", which stays inside the folder.
        QTest::newRow("desktop entry by its name") << "<root>apps/web.desktop"
                                                   << "..-Web-Browser.lnk"
                                                   << "33#\"<root>apps/web.desktop\"";
        QTest::newRow("shortcut copied") << "<root>apps/Edit.lnk"
                                         << "Edit.lnk" << QString();
        // dots.desktop's Name is " ..", a name that would leave the Menu folder, so nothing is
        // added.
        QTest::newRow("a name that leaves the folder") << "<root>apps/dots.desktop" << QString() << QString();
        // A document is named by its base name without the extension, and the shortcut points at
        // the document itself.
        QTest::newRow("document without its extension")
            << "<root>apps/notes.txt" << QStringLiteral("notes.lnk") << "33#\"<root>apps/notes.txt\"";
    }

    void addProgram()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, fileName);
        QFETCH(QString, content);

        test::TempDataRoot root;
        QVERIFY(root.writeBytes("apps/web.desktop",
                                "[Desktop Entry]\nType=Application\nName=../Web\\\\Browser\nExec=web\n"));
        QVERIFY(
            root.writeBytes("apps/dots.desktop", "[Desktop Entry]\nType=Application\nName= ..\nExec=x\n"));
        QVERIFY(root.writeUtf16("apps/Edit.lnk", shortcutText("/usr/bin/ed", "-p")));
        QVERIFY(root.writeUtf16("User/Menu/xterm.lnk", shortcutText("/old/target")));
        chosen.replace("<root>", root.path());
        content.replace("<root>", root.path());
        const QString menu = menuFolderPath(root.path());

        const bool added = addProgramToMenu(menu, chosen);
        QCOMPARE(added, !fileName.isEmpty());
        if (!added) {
            QCOMPARE(QDir(menu).entryList(QDir::Files), QStringList{"xterm.lnk"});
            return;
        }
        // A chosen .lnk is copied byte for byte; for the other rows, the expected text is turned
        // into UTF-16 bytes.
        const QByteArray expected =
            content.isEmpty() ? root.readBytes("apps/Edit.lnk") : test::utf16(content.toLatin1().constData());
        QCOMPARE(root.readBytes("User/Menu/" + fileName), expected);
    }

    void icons_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("attribute");
        QTest::addColumn<int>("builtinNumber");

        // "@Clock now" gets the Clock icon, so only the first word is matched, and regardless of
        // case.
        QTest::newRow("directive") << "@Clock now" << 0 << int(builtin::Clock);
        QTest::newRow("programs") << "@programs" << 0 << int(builtin::Folder);
        QTest::newRow("folder") << "/srv/docs" << 1 << int(builtin::Folder);
        QTest::newRow("locked folder") << "/srv/docs" << 101 << int(builtin::Folder);
        QTest::newRow("root") << "/" << 3 << int(builtin::MyDevice);
        // The virtual page target wins over attribute 1, which gives /srv/docs the folder icon in
        // the row above.
        QTest::newRow("page link before attribute") << "virtual page 2" << 1 << int(builtin::PageLink);
    }

    void icons()
    {
        QFETCH(QString, target);
        QFETCH(int, attribute);
        QFETCH(int, builtinNumber);
        // Every row expects a builtin icon, so the data root "/data/" is never read.
        QCOMPARE(iconForTarget(target, 16, attribute, QStringLiteral("/data/")),
                 builtinIcon(builtinNumber, 16));
    }

    // A desktop entry's Icon picture is what iconForTarget draws for it; "@launcher" gets some
    // icon and an empty target gets a null image.
    void platformIcons()
    {
        test::TempDataRoot root;
        QImage picture(16, 16, QImage::Format_ARGB32_Premultiplied);
        picture.fill(qRgb(10, 200, 30));
        QVERIFY(picture.save(root.filePath("app.png")));
        QVERIFY(root.writeBytes("app.desktop", "[Desktop Entry]\nType=Application\nName=App\nIcon=" +
                                                   root.filePath("app.png").toUtf8() + "\nExec=app\n"));
        const QImage icon = iconForTarget(root.filePath("app.desktop"), 16, 0, root.path());
        QCOMPARE(icon.size(), QSize(16, 16));
        QCOMPARE(icon.pixel(8, 8), qRgb(10, 200, 30));
        QVERIFY(!iconForTarget(QStringLiteral("@launcher"), 16, 0, root.path()).isNull());
        QVERIFY(iconForTarget(QString(), 16, 0, root.path()).isNull());
    }
};

KYR_TEST_MAIN(TargetsTest)
#include "tst_targets.moc"
