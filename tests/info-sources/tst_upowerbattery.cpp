/*
 * Tests the UPower battery source against a private message bus. initTestCase starts dbus-daemon
 * with a permissive configuration and keeps its address. One test connects while no battery
 * service is on that bus. The other starts the kyr_fake_upower helper with DBUS_SYSTEM_BUS_ADDRESS
 * set to that address, waits for its ready line and feeds it set commands, checking that each
 * PropertiesChanged reaches the source as one changed signal. cleanupTestCase kills the daemon.
 */
#include "platform/Battery.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDBusConnection>
#include <QProcess>
#include <QSignalSpy>

using namespace kyr;

namespace {

// A message bus of the test's own, set up as a session bus, that stands for the system bus.
constexpr char BusConfig[] = "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:tmpdir=/tmp</listen>\n"
                             "  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n";

bool waitForLine(QProcess &process, const QByteArray &line)
{
    // Gives up once five seconds pass with nothing new to read; lines are compared after trimming
    // the newline.
    while (process.waitForReadyRead(5000)) {
        while (process.canReadLine()) {
            if (process.readLine().trimmed() == line)
                return true;
        }
    }
    return false;
}

} // namespace

class UPowerBatteryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.writeBytes(QStringLiteral("bus.conf"), BusConfig));
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {"--nofork", "--print-address=1", "--config-file=" + m_root.filePath("bus.conf")});
        QVERIFY(m_daemon.waitForReadyRead(5000));
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
        QVERIFY(!m_address.isEmpty());
    }

    void cleanupTestCase()
    {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    void noServiceMeansNoUPower()
    {
        // Each test's connection has its own name, so the two tests never share a connection.
        const QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("empty"));
        QVERIFY(bus.isConnected());
        // With no process owning the UPower name, the factory returns null.
        QVERIFY(!makeUPowerBattery(bus));
    }

    void followsPropertiesChanged()
    {
        QProcess service;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The helper's systemBus then reaches the private daemon instead of the machine's system
        // bus.
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
        service.setProcessEnvironment(environment);
        // The helper binary is expected beside the test executable.
        service.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kyr_fake_upower"));
        QVERIFY(waitForLine(service, "ready"));

        const QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("client"));
        std::unique_ptr<BatterySource> battery = makeUPowerBattery(bus);
        QVERIFY(battery);
        // These are the helper's starting values: present, 55 percent, state 2.
        QCOMPARE(battery->state(), (BatteryState{BatteryState::Discharging, 55}));
        QVERIFY(!battery->needsPolling());

        QSignalSpy changed(battery.get(), &BatterySource::changed);
        // A charger is plugged in at an unchanged level: a change all the same.
        service.write("set 1 55 1\n");
        // Only the state changes here (from 2 to 1, Charging), yet the source must emit exactly
        // once.
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(battery->state(), (BatteryState{BatteryState::Charging, 55}));
        service.write("set 1 56.6 1\n");
        QTRY_COMPARE(changed.count(), 2);
        // A percentage of 56.6 reads as level 57, so the level is rounded, not truncated.
        QCOMPARE(battery->state().level, 57);
        service.write("set 0 0 0\n");
        QTRY_COMPARE(changed.count(), 3);
        // Present 0 outweighs the other values and gives no battery.
        QCOMPARE(battery->state().flag, BatteryState::NoBattery);

        // Closing stdin gives the helper end of input, so it quits.
        service.closeWriteChannel();
        QVERIFY(service.waitForFinished(5000));
    }

private:
    test::TempDataRoot m_root;
    QProcess m_daemon;
    QString m_address;
};

KYR_TEST_MAIN_CORE(UPowerBatteryTest)
#include "tst_upowerbattery.moc"
