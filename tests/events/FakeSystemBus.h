/*
 * Runs a private dbus-daemon, connects to it under the fixed connection name "fake-system-bus" and
 * takes the logind service name on it. A test can then point a child process's
 * DBUS_SYSTEM_BUS_ADDRESS at address() and send PrepareForSleep signals the way logind would.
 * Callers check isValid() before using address() or prepareForSleep().
 */
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>

#include <memory>

namespace kyr::test {

// A private bus standing in for the system bus, where the test plays logind.
class FakeSystemBus
{
public:
    static constexpr int TimeoutMs = 15000;

    FakeSystemBus()
    {
        m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        // --print-address=1 makes the daemon write its address as one line on stdout, so the first
        // line read is the address. If the daemon does not start or print within the timeout, the
        // object stays invalid.
        if (!m_daemon.waitForStarted(TimeoutMs) || !m_daemon.waitForReadyRead(TimeoutMs))
            return;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        m_connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_address, QStringLiteral("fake-system-bus")));
        if (m_connection->isConnected())
            m_connection->registerService(QStringLiteral("org.freedesktop.login1"));
    }
    ~FakeSystemBus()
    {
        // The connection object is released first and then the named connection is dropped, so a
        // later instance can connect under the same name again. Only after that is the daemon
        // killed.
        m_connection.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-system-bus"));
        m_daemon.kill();
        m_daemon.waitForFinished(TimeoutMs);
    }

    bool isValid() const { return m_connection && m_connection->isConnected(); }
    const QString &address() const { return m_address; }

    bool prepareForSleep(bool sleeping)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        // The signal carries one boolean: true just before sleep and false on wake. The wake test
        // sends one of each.
        signal << sleeping;
        return m_connection->send(signal);
    }

private:
    QProcess m_daemon;
    QString m_address;
    std::unique_ptr<QDBusConnection> m_connection;
};

} // namespace kyr::test
