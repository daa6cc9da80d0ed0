/*
 * Tests the platform readers: unread mail counting and watching, the Maildir path, memory figures
 * from meminfo text, battery state from a power supply folder, the owner's name from a password
 * entry, which network addresses count, and the PIN store. Most tests build a fresh temporary
 * root, write files into it with writeFiles or the root's own writers, then call the reader on
 * that path. networkAddresses instead builds a socket address from text with addressOf.
 */
#include "platform/Battery.h"
#include "platform/Maildir.h"
#include "platform/Memory.h"
#include "platform/Network.h"
#include "platform/Owner.h"
#include "platform/PinStore.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QSignalSpy>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>

using namespace kyr;

namespace {

// Files named in a list ("new/a cur/b:2,S"), each empty, below folder.
bool writeFiles(const test::TempDataRoot &root, const QString &folder, const QString &files)
{
    // Names are split on spaces and written empty under folder; the tests rely on writeBytes
    // creating missing subfolders such as new and cur.
    for (const QString &name : files.split(u' ', Qt::SkipEmptyParts)) {
        if (!root.writeBytes(folder + u'/' + name, {}))
            return false;
    }
    return true;
}

sockaddr_storage addressOf(const char *text)
{
    // Zeroed storage leaves ss_family at 0 when the text is neither IPv4 nor IPv6, which
    // networkAddresses checks before use.
    sockaddr_storage storage{};
    // IPv4 is tried first; each family's address is written through its own struct laid over the
    // start of the storage.
    if (inet_pton(AF_INET, text, &reinterpret_cast<sockaddr_in &>(storage).sin_addr) == 1) {
        storage.ss_family = AF_INET;
    } else if (inet_pton(AF_INET6, text, &reinterpret_cast<sockaddr_in6 &>(storage).sin6_addr) == 1) {
        storage.ss_family = AF_INET6;
    }
    return storage;
}

} // namespace

class InfoSourcesTest : public QObject
{
    Q_OBJECT

private slots:
    void countsUnreadMail_data()
    {
        QTest::addColumn<QString>("files");
        QTest::addColumn<int>("unread");
        QTest::newRow("new messages") << "new/1 new/2" << 2;
        // The unread ones are 3 (flagged only), 4 (empty flags) and 5 (still in new); an S in the
        // flags after :2, marks 1 and 2 as seen.
        QTest::newRow("seen and unseen in cur") << "cur/1:2,S cur/2:2,RS cur/3:2,F cur/4:2, new/5" << 3;
        QTest::newRow("cur without flags is unread") << "cur/1" << 1;
        // Flags are read only after :2,, so the S in the name is ignored and the message counts as
        // unread.
        QTest::newRow("S before the flags does not count") << "cur/S1:2,R" << 1;
        QTest::newRow("hidden files are not messages") << "new/.tmp cur/.x:2, new/1" << 1;
        QTest::newRow("empty maildir") << "new/.keep cur/.keep" << 0;
        // A folder with neither new nor cur is not a Maildir and gives -1, not 0.
        QTest::newRow("no maildir") << "other/1" << -1;
    }

    void countsUnreadMail()
    {
        QFETCH(QString, files);
        QFETCH(int, unread);
        test::TempDataRoot root;
        QVERIFY(writeFiles(root, QStringLiteral("Mail"), files));
        QCOMPARE(countUnreadMail(root.filePath(QStringLiteral("Mail"))), unread);
    }

    void mailWatchFollowsDeliveries()
    {
        test::TempDataRoot root;
        const QString maildir = root.filePath(QStringLiteral("User/Maildir"));
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("User"))));
        MailWatch watch;
        watch.setPath(maildir);
        // The Maildir is not yet on disk and only its parent exists, so the count is -1 and the
        // watch has to notice the folder being created.
        QCOMPARE(watch.count(), -1);
        QSignalSpy changes(&watch, &MailWatch::countChanged);
        // The Maildir appears, then a message is delivered and another is read.
        QVERIFY(writeFiles(root, QStringLiteral("User/Maildir"), "new/1 cur/2:2,"));
        // Both messages are unread: new/1, and cur/2 with no flags. Each step allows one second
        // for the watch to catch up.
        QTRY_COMPARE_WITH_TIMEOUT(watch.count(), 2, 1000);
        // Adding S to the flags marks cur/2 as read, the way a rename by a mail client would.
        QVERIFY(QFile::rename(maildir + "/cur/2:2,", maildir + "/cur/2:2,S"));
        QTRY_COMPARE_WITH_TIMEOUT(watch.count(), 1, 1000);
        QVERIFY(writeFiles(root, QStringLiteral("User/Maildir"), "new/3"));
        QTRY_COMPARE_WITH_TIMEOUT(watch.count(), 2, 1000);
        // The last countChanged carries the final count as its first argument.
        QCOMPARE(changes.last().constFirst().toInt(), 2);
    }

    void maildirPathWithTheFakeDevice()
    {
        test::TempDataRoot root;
        // Without a maildir.pth, the path is User/Maildir below the root.
        QCOMPARE(maildirPath(root.path()), root.path() + "User/Maildir");
        // The setting file is written as UTF-16 with a trailing newline, which the reader drops.
        QVERIFY(root.writeUtf16(QStringLiteral("User/Config/maildir.pth"), "/srv/mail/ann\n"));
        QCOMPARE(maildirPath(root.path()), QStringLiteral("/srv/mail/ann"));
    }

    void parsesMeminfo()
    {
        const MemoryState memory = parseMeminfo("MemTotal:        2097152 kB\nMemFree:  10 kB\n"
                                                "MemAvailable:     524288 kB\n");
        // Values come out in megabytes: 524288 / 1024 = 512 from MemAvailable and 2097152 / 1024 =
        // 2048 from MemTotal; MemFree is not used.
        QCOMPARE(memory, (MemoryState{512.0, 2048.0}));
        // Text with no usable numbers gives a default-constructed state.
        QCOMPARE(parseMeminfo("garbage\nMemTotal: x kB"), MemoryState{});
    }

    void readsPowerSupplyFolder_data()
    {
        QTest::addColumn<QString>("files"); // name=content pairs separated by blanks
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("level");
        // With no battery, the level reads 100.
        QTest::newRow("no supplies") << "" << BatteryState::NoBattery << 100;
        QTest::newRow("mains only") << "AC/type=Mains" << BatteryState::NoBattery << 100;
        QTest::newRow("discharging")
            << "AC/type=Mains BAT0/type=Battery BAT0/capacity=64 BAT0/status=Discharging"
            << BatteryState::Discharging << 64;
        QTest::newRow("charging") << "BAT0/type=Battery BAT0/capacity=30 BAT0/status=Charging"
                                  << BatteryState::Charging << 30;
        // A capacity over 100 is capped at 100, and a Full status gives the Discharging flag.
        QTest::newRow("over 100") << "BAT0/type=Battery BAT0/capacity=104 BAT0/status=Full"
                                  << BatteryState::Discharging << 100;
        QTest::newRow("unreadable capacity")
            << "BAT0/type=Battery BAT0/status=Unknown" << BatteryState::Unknown << 100;
        // present=0 makes the battery count as absent despite its capacity.
        QTest::newRow("absent battery")
            << "BAT0/type=Battery BAT0/present=0 BAT0/capacity=50" << BatteryState::NoBattery << 100;
    }

    void readsPowerSupplyFolder()
    {
        QFETCH(QString, files);
        QFETCH(int, flag);
        QFETCH(int, level);
        test::TempDataRoot root;
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("supply"))));
        for (const QString &file : files.split(u' ', Qt::SkipEmptyParts)) {
            // Each pair becomes a file supply/name holding the value and a newline.
            QVERIFY(root.writeBytes(QStringLiteral("supply/") + file.section(u'=', 0, 0),
                                    file.section(u'=', 1).toUtf8() + '\n'));
        }
        const BatteryState state = readPowerSupplyFolder(root.filePath(QStringLiteral("supply")));
        QCOMPARE(state.flag, flag);
        QCOMPARE(state.level, level);
    }

    void ownerFromPasswordEntry_data()
    {
        QTest::addColumn<QString>("gecos");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full name and more") << "Ann Example,Room 4,555-1234,"
                                            << "Ann Example";
        QTest::newRow("full name only") << "Ann Example"
                                        << "Ann Example";
        // When the first comma-separated field is empty, the login name given as the second
        // argument is used instead.
        QTest::newRow("empty full name") << ",Room 4"
                                         << "ann";
        QTest::newRow("no gecos") << ""
                                  << "ann";
    }

    void ownerFromPasswordEntry()
    {
        QFETCH(QString, gecos);
        QFETCH(QString, expected);
        QCOMPARE(kyr::ownerFromPasswordEntry(gecos, QStringLiteral("ann")), expected);
    }

    void networkAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<uint>("flags");
        QTest::addColumn<bool>("counts");
        // An interface counts only with both flags set; flags 0 make the same IPv4 address fail in
        // the next row.
        const uint up = IFF_UP | IFF_RUNNING;
        QTest::newRow("ipv4") << "192.168.1.20" << up << true;
        QTest::newRow("ipv4 interface down") << "192.168.1.20" << uint(0) << false;
        QTest::newRow("debian host name address") << "127.0.1.1" << up << false;
        // The loopback flag excludes any address, here an ordinary private one.
        QTest::newRow("loopback interface") << "10.0.0.1" << (up | IFF_LOOPBACK) << false;
        QTest::newRow("ipv6 global") << "2001:db8::5" << up << true;
        QTest::newRow("ipv6 loopback") << "::1" << up << false;
        QTest::newRow("ipv6 link-local") << "fe80::1" << up << false;
    }

    void networkAddresses()
    {
        QFETCH(QString, address);
        QFETCH(uint, flags);
        QFETCH(bool, counts);
        const sockaddr_storage storage = addressOf(address.toLatin1().constData());
        QVERIFY(storage.ss_family != 0);
        QCOMPARE(isNetworkAddress(flags, reinterpret_cast<const sockaddr *>(&storage)), counts);
    }

    void pinRoundTrip()
    {
        test::TempDataRoot root;
        PinStore store(root.filePath(QStringLiteral("User/Config/pin.hash")));
        QVERIFY(!store.isSet());
        // An unset store rejects every PIN, including the empty one.
        QVERIFY(!store.check(u""));
        QVERIFY(!store.change(u"1234", u"2468")); // no PIN is set: only an empty old one fits
        // Setting the first PIN takes the empty string as the old one.
        QVERIFY(store.change(u"", u"2468"));
        QVERIFY(store.isSet());
        QVERIFY(store.check(u"2468"));
        QVERIFY(!store.check(u"2469"));
        QVERIFY(!store.check(u""));

        // The file holds a yescrypt hash, not the PIN, and only its owner may read it.
        const QByteArray stored = root.readBytes(QStringLiteral("User/Config/pin.hash"));
        QVERIFY(stored.startsWith("$y$"));
        QVERIFY(!stored.contains("2468"));
        struct stat info
        {};
        QCOMPARE(::stat(QFile::encodeName(store.filePath()).constData(), &info), 0);
        // Only the permission bits are compared: read and write for the owner, nothing for anyone
        // else.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));

        QVERIFY(!store.change(u"0000", u"1357")); // wrong old PIN changes nothing
        QVERIFY(store.check(u"2468"));
        QVERIFY(store.change(u"2468", u"1357"));
        QVERIFY(store.check(u"1357") && !store.check(u"2468"));
        // Changing to an empty PIN clears it and deletes the file.
        QVERIFY(store.change(u"1357", u""));
        QVERIFY(!store.isSet());
        QVERIFY(!QFile::exists(store.filePath()));
    }

    void pinHashesAreSalted()
    {
        const QByteArray first = hashPin(u"2468");
        QVERIFY(first.startsWith("$y$"));
        // Hashing the same PIN twice gives two different strings, yet each one still verifies.
        QVERIFY(first != hashPin(u"2468"));
        QVERIFY(pinMatches(u"2468", first));
    }

    void unreadableOrForeignFileIsNoPin()
    {
        test::TempDataRoot root;
        // A file holding the PIN in plain text has no $y$ hash, so the store reports no PIN.
        QVERIFY(root.writeBytes(QStringLiteral("pin.hash"), "2468\n"));
        PinStore store(root.filePath(QStringLiteral("pin.hash")));
        QVERIFY(!store.isSet());
        QVERIFY(!store.check(u"2468")); // a PIN in the clear is never taken
    }
};

KYR_TEST_MAIN_CORE(InfoSourcesTest)
#include "tst_infosources.moc"
