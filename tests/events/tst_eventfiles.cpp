/*
 * Tests the event-file layer without the editor. It covers mapping command lines to event types,
 * parsing "Virtual Page" targets, deriving file names from targets, and the library entry points
 * KYR_RegisterEvent and KYR_UnregisterEvent. It also covers reading targets back, running start-up
 * actions with failure marks, and runner registration starting the watcher. Tests that touch files
 * each use their own temporary data root. The library calls take no root, yet the expected files
 * land in that temporary one.
 */
#include "library/include/KYRLib.h"

#include "events/DesktopEvents.h"
#include "events/EventNames.h"
#include "events/EventRunner.h"
#include "events/model/EventFiles.h"
#include "events/model/PageCommand.h"
#include "platform/Folders.h"
#include "platform/Launcher.h"
#include "tests/support/FakeCalls.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QDirIterator>

using namespace kyr;
using namespace kyr::events;

namespace {

const QString WakeupFolder = QStringLiteral("Event Manager/AppRunAfterWakeup/");
const QString StartFolder = QStringLiteral("Event Manager/AppRunAfterKYRStart/");

// Every file below the root except the fake log, relative, sorted.
QStringList filesBelow(const test::TempDataRoot &root)
{
    QStringList files;
    // The walk is recursive and includes hidden files, so a stray dotfile would show up in the
    // comparisons. The fake log file is skipped because it is written into the same root.
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(root.path()).relativeFilePath(it.next());
        if (path != u"fake-calls.log")
            files << path;
    }
    files.sort();
    return files;
}

bool makeFolder(const test::TempDataRoot &root, const QString &relative)
{
    return QDir().mkpath(root.filePath(relative));
}

int registerEvent(const QString &target, int type)
{
    // The library takes a UTF-16 pointer. QString::utf16() gives a zero-terminated buffer that
    // stays valid while target lives, which covers the call.
    return KYR_RegisterEvent(reinterpret_cast<const char16_t *>(target.utf16()), type);
}

int unregisterEvent(const QString &target, int type)
{
    return KYR_UnregisterEvent(reinterpret_cast<const char16_t *>(target.utf16()), type);
}

} // namespace

class EventFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void commandLines_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<int>("type");
        QTest::newRow("wake-up") << "AppRunAfterWakeup" << int(Wakeup);
        // Matching ignores case and trailing text, so "appRUNdevicechange 12 x" maps to
        // DeviceChange. A shorter word such as "AppRunAfterWake" matches nothing, and the start-up
        // word is not a command-line event either.
        QTest::newRow("any case, more text") << "appRUNdevicechange 12 x" << int(DeviceChange);
        QTest::newRow("sync") << "AppRunAfterSync" << int(SyncEnd);
        QTest::newRow("time") << "AppRunAfterTimeChange" << int(TimeChange);
        QTest::newRow("restore") << "AppRunAfterRestore" << int(RestoreEnd);
        QTest::newRow("the desktop's own word") << "AppRunAfterKYRStart" << 0;
        QTest::newRow("short") << "AppRunAfterWake" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void commandLines()
    {
        QFETCH(QString, commandLine);
        QFETCH(int, type);
        // value_or(EventType(0)) turns "no event" into 0, so it can be compared with the int
        // column.
        QCOMPARE(int(eventForCommandLine(commandLine).value_or(EventType(0))), type);
    }

    void pageCommands_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("page"); // 0: not sent
        QTest::addColumn<int>("layer");
        QTest::newRow("lower case") << "virtual page 12,3" << 12 << 3;
        QTest::newRow("as offered") << "Virtual Page 12,3" << 12 << 3;
        QTest::newRow("no layer") << "Virtual Page 4" << 4 << 0;
        // At most two page digits are read, so "123" gives page 12 with no layer. Spaces after the
        // comma are allowed. Page 0, a layer of 100 and a negative layer all give no command.
        QTest::newRow("third digit not read") << "Virtual Page 123" << 12 << 0;
        QTest::newRow("layer with spaces") << "Virtual Page 7, 42" << 7 << 42;
        QTest::newRow("words only") << "virtual page" << 0 << 0;
        QTest::newRow("words and a space") << "Virtual Page " << 0 << 0;
        QTest::newRow("no digit") << "Virtual Page x" << 0 << 0;
        QTest::newRow("page 0") << "Virtual Page 0" << 0 << 0;
        QTest::newRow("layer too high") << "Virtual Page 3,100" << 0 << 0;
        QTest::newRow("negative layer") << "Virtual Page 3,-1" << 0 << 0;
        QTest::newRow("other text") << "/usr/bin/true" << 0 << 0;
    }
    void pageCommands()
    {
        QFETCH(QString, text);
        QFETCH(int, page);
        QFETCH(int, layer);
        // Parsed from a copy that ends where the text ends, so a read past it would show under ASan.
        const std::unique_ptr<QChar[]> exact(new QChar[size_t(text.size())]);
        std::copy(text.cbegin(), text.cend(), exact.get());
        const std::optional<PageCommand> command = parsePageCommand(QStringView(exact.get(), text.size()));
        // A page column of 0 means no command is expected at all.
        QCOMPARE(command.has_value(), page != 0);
        if (command) {
            QCOMPARE(command->page, page);
            QCOMPARE(command->layer, layer);
        }
    }

    void safeNames_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("program") << "/usr/bin/xterm"
                                 << "xterm.event";
        QTest::newRow("document, named without its ending") << "/home/u/notes.txt"
                                                            << "notes.event";
        QTest::newRow("page command") << "Virtual Page 2,1"
                                      << "Virtual Page 2,1.event";
        QTest::newRow("climbing out") << "../../evil"
                                      << "evil.event";
        QTest::newRow("folder") << "/media/card/"
                                << "card.event";
        QTest::newRow("hidden") << "/home/u/.profile"
                                << "profile.event";
        QTest::newRow("control character") << QString("a\nb") << "a_b.event";
        QTest::newRow("root") << "/"
                              << "_.event";
    }
    void safeNames()
    {
        QFETCH(QString, target);
        QFETCH(QString, fileName);
        // The result is the root, then the folder for the event type, then the safe name plus
        // ".event".
        QCOMPARE(eventFileFor(u"/root/", Wakeup, target), "/root/" + WakeupFolder + fileName);
    }

    void longNamesFitAFileName()
    {
        const QString name = safeEventName(QString(300, QChar(0x00e9)));
        // 300 copies of é take 600 UTF-8 bytes. The safe name must shrink so that it still fits in
        // 255 bytes after adding ".event.failed", the longest suffix a file gets (13 bytes).
        QVERIFY(name.toUtf8().size() + QByteArray(".event.failed").size() <= 255);
    }

    // The library writes the target alone, UTF-16LE without a line end, under its display name.
    void registerWritesTheEventFile()
    {
        test::TempDataRoot root;
        QVERIFY(makeFolder(root, WakeupFolder));
        QVERIFY(makeFolder(root, StartFolder));
        // As the expected files show, type 11 writes into the wake-up folder and type 4500 into
        // the start folder.
        QCOMPARE(registerEvent("/opt/tools/backup.sh", 11), 1);
        QCOMPARE(registerEvent("Virtual Page 2,1", 11), 1);
        QCOMPARE(registerEvent("/usr/bin/xterm", 4500), 1);
        QCOMPARE(filesBelow(root),
                 QStringList({StartFolder + "xterm.event", WakeupFolder + "Virtual Page 2,1.event",
                              WakeupFolder + "backup.event"}));
        QCOMPARE(root.readBytes(WakeupFolder + "backup.event"), test::utf16("/opt/tools/backup.sh"));
        QCOMPARE(root.readBytes(WakeupFolder + "Virtual Page 2,1.event"), test::utf16("Virtual Page 2,1"));

        // The same display name again replaces the file.
        QCOMPARE(registerEvent("/home/u/backup.sh", 11), 1);
        QCOMPARE(root.readBytes(WakeupFolder + "backup.event"), test::utf16("/home/u/backup.sh"));

        // Unregistering matches by derived name, not by path, so a different path ending in
        // backup.sh removes the file. A second call finds nothing and returns 0.
        QCOMPARE(unregisterEvent("/elsewhere/backup.sh", 11), 1);
        QCOMPARE(unregisterEvent("/elsewhere/backup.sh", 11), 0);
        QCOMPARE(unregisterEvent("Virtual Page 2,1", 11), 1);
        QCOMPARE(filesBelow(root), QStringList{StartFolder + "xterm.event"});
    }

    void registerRefusals()
    {
        test::TempDataRoot root;
        QVERIFY(makeFolder(root, WakeupFolder));
        QVERIFY(root.writeUtf16(WakeupFolder + "true.event", "/usr/bin/true"));
        const QStringList before = filesBelow(root);
        // Types outside the accepted ones are refused by both calls, and no file is touched.
        for (int type : {0, 3, 12, 4499, -11}) {
            QCOMPARE(registerEvent("/usr/bin/true", type), 0);
            QCOMPARE(unregisterEvent("/usr/bin/true", type), 0);
        }
        QCOMPARE(registerEvent("/usr/bin/true", 2), 0); // its folder is missing
        QCOMPARE(registerEvent("", 11), 0);
        // A 260-character target is refused; the reader below cuts targets at 259 characters, so
        // the two limits agree.
        QCOMPARE(registerEvent(QString(260, u'a'), 11), 0);
        QCOMPARE(KYR_RegisterEvent(nullptr, 11), 0);
        QCOMPARE(KYR_UnregisterEvent(nullptr, 11), 0);
        QCOMPARE(filesBelow(root), before);
    }

    void readersTakeTheFirstLine()
    {
        test::TempDataRoot root;
        // Only the first line is returned, capped at 259 characters. An empty file gives an empty
        // string, while a missing file gives no value at all.
        QVERIFY(root.writeUtf16("a.event", "/usr/bin/true\n/usr/bin/false"));
        QVERIFY(root.writeUtf16("long.event", QString(300, u'x')));
        QVERIFY(root.writeBytes("empty.event", {}));
        QCOMPARE(readEventTarget(root.filePath("a.event")), QString("/usr/bin/true"));
        QCOMPARE(readEventTarget(root.filePath("long.event")), QString(259, u'x'));
        QCOMPARE(readEventTarget(root.filePath("empty.event")), QString());
        QVERIFY(!readEventTarget(root.filePath("missing.event")));
    }

    // Start-up actions run in name order; those that fail keep their files, marked as failing, and run
    // again at the next start.
    void startupActions()
    {
        test::TempDataRoot root;
        QVERIFY(root.writeUtf16(StartFolder + "a.event", "/opt/a"));
        QVERIFY(root.writeUtf16(StartFolder + "b.event", "@today"));
        QVERIFY(root.writeUtf16(StartFolder + "c.event", "Virtual Page 3"));
        QVERIFY(root.writeUtf16(StartFolder + "d.event", "/opt/broken"));
        QVERIFY(root.writeUtf16(StartFolder + "e.event", "/opt/e"));
        QStringList opened;
        const OpenPath open = [&opened](const QString &path) {
            opened << path;
            return path != u"/opt/broken";
        };
        // The directive in b and the page command in c are not opened here, yet they are marked
        // failing. d is opened but fails. Only a and e count, giving 2, and every file stays in
        // place.
        QCOMPARE(runStartupEvents(root.path(), open), 2);
        QCOMPARE(opened, QStringList({"/opt/a", "/opt/broken", "/opt/e"}));
        for (const char *name : {"a", "b", "c", "d", "e"})
            QVERIFY(QFile::exists(root.filePath(StartFolder + name + ".event")));
        const auto failing = [&root](const char *name) {
            return failureReason(root.filePath(StartFolder + name + ".event")).has_value();
        };
        QVERIFY(!failing("a"));
        QVERIFY(failing("b"));
        QVERIFY(failing("c"));
        QVERIFY(failing("d"));

        // Mended, it runs and is no longer marked.
        opened.clear();
        // The second run opens a, d and e, giving 3. d's mark goes, but b is still not opened and
        // stays marked.
        QCOMPARE(runStartupEvents(root.path(),
                                  [&opened](const QString &path) {
                                      opened << path;
                                      return true;
                                  }),
                 3);
        QVERIFY(!failing("d"));
        QVERIFY(failing("b"));
        // Rewriting an action clears its mark too.
        QVERIFY(writeEventFile(root.filePath(StartFolder + "b.event"), u"/opt/b"));
        QVERIFY(!failing("b"));
    }

    // With no running watcher, registering starts one; with no actions it starts none.
    void registrationStartsTheWatcher()
    {
        test::TempDataRoot root;
        fakelog::clear();
        // With no event files, registering records nothing and launches nothing.
        EventRunnerRegistration registration(root.path());
        registration.registerRunner();
        QVERIFY(registration.registered().isEmpty());
        QVERIFY(test::recordedLaunches().isEmpty());

        // Start-up and restore actions alone register nothing, so the watcher is started only for
        // the event types it watches.
        QVERIFY(root.writeUtf16(StartFolder + "a.event", "/opt/a"));
        QVERIFY(root.writeUtf16("Event Manager/AppRunAfterRestore/r.event", "/opt/r"));
        registration.registerRunner();
        QVERIFY(registration.registered().isEmpty());

        QVERIFY(root.writeUtf16(WakeupFolder + "w.event", "/opt/w"));
        QVERIFY(root.writeUtf16("Event Manager/AppRunAfterSync/s.event", "/opt/s"));
        registration.registerRunner();
        QCOMPARE(registration.registered(), QList<EventType>({Wakeup, SyncEnd}));
        // The watcher is launched once, as "beacon" with "--watch".
        QCOMPARE(test::recordedLaunches(), QStringList{"beacon|--watch"});
        // Which the real launcher starts from the program folder.
        QCOMPARE(commandFor("beacon", {"--watch"}), QStringList({programFolder() + "beacon", "--watch"}));

        QVERIFY(QFile::remove(root.filePath(WakeupFolder + "w.event")));
        // Registering again after the wake-up file is gone narrows the list to SyncEnd, and
        // unregistering empties it.
        registration.registerRunner();
        QCOMPARE(registration.registered(), QList<EventType>{SyncEnd});
        registration.unregisterRunner();
        QVERIFY(registration.registered().isEmpty());
    }
};

KYR_TEST_MAIN(EventFilesTest)
#include "tst_eventfiles.moc"
