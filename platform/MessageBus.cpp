#include "platform/MessageBus.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace kyr {

QString busNameForClass(const QString &windowClass)
{
    return QLatin1String(BusNamePrefix) + windowClass;
}

// The exported D-Bus object; it only forwards to its endpoint.
class WindowAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kyr.Window")

public:
    WindowAdaptor(QObject *object, WindowEndpoint *endpoint)
        : QDBusAbstractAdaptor(object), m_endpoint(endpoint)
    {}

public slots:
    qlonglong Send(uint msg, qlonglong wParam, qlonglong lParam)
    {
        return m_endpoint->handleSend(msg, wParam, lParam);
    }
    Q_NOREPLY void Post(uint msg, qlonglong wParam, qlonglong lParam)
    {
        m_endpoint->handlePost(msg, wParam, lParam);
    }
    QString Text(uint code) { return m_endpoint->handleText(code); }

private:
    WindowEndpoint *m_endpoint;
};

namespace {

// Window classes are short names of letters and digits; anything else cannot form a bus name.
bool isValidClass(const QString &windowClass)
{
    if (windowClass.isEmpty() || windowClass.size() > 64 || windowClass.front().isDigit())
        return false;
    for (QChar c : windowClass) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            return false;
    }
    return true;
}

QDBusConnection sessionBus()
{
    return QDBusConnection::sessionBus();
}

// A caller waits this much longer than the bus's own timeout before it gives up by itself.
constexpr int ReplyGraceMs = 1000;

bool onApplicationThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Sends a call and waits for its answer, at most about timeoutMs. On the thread of the application object
// the program's own windows keep drawing meanwhile. The watcher learns of an answer that came before it
// was made, and a timer of our own ends the wait in any case: the toolkit's own wait with the GUI
// responsive can miss an answer that arrives just as it starts, and then waits forever. Anywhere else (a
// worker thread, or a caller such as a C program or a plug-in host that has no Qt application at all)
// no event loop can run, and the call simply blocks until the answer or the bus's timeout.
QDBusMessage callAndWait(const QDBusMessage &call, int timeoutMs)
{
    QDBusPendingCall pending = sessionBus().asyncCall(call, timeoutMs);
    if (!onApplicationThread()) {
        pending.waitForFinished();
        return pending.reply();
    }
    QDBusPendingCallWatcher watcher(pending);
    if (!watcher.isFinished()) {
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(std::max(timeoutMs, 0) + ReplyGraceMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return watcher.isFinished() ? pending.reply() : QDBusMessage();
}

QDBusMessage methodCall(const QString &windowClass, const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        busNameForClass(windowClass), QLatin1String(BusObjectPath), QLatin1String(BusInterface), method);
    call.setAutoStartService(false);
    return call;
}

} // namespace

WindowEndpoint::WindowEndpoint(QObject *parent) : QObject(parent) {}

WindowEndpoint::~WindowEndpoint()
{
    release();
}

WindowEndpoint::Claim WindowEndpoint::claim(const QString &windowClass, WindowHandlers handlers)
{
    if (!isValidClass(windowClass))
        return Claim::NoBus;
    // Every class gets a connection of its own so that each can serve "/".
    const QString connectionName = QStringLiteral("kyr-window-") + windowClass;
    QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
    if (!connection.isConnected()) {
        QDBusConnection::disconnectFromBus(connectionName);
        return Claim::NoBus;
    }
    // The object answers before the name is taken, so that nothing sent right after the claim is lost.
    m_handlers = std::move(handlers);
    auto *adaptor = new WindowAdaptor(this, this);
    if (!connection.registerObject(QLatin1String(BusObjectPath), this, QDBusConnection::ExportAdaptors)) {
        delete adaptor;
        QDBusConnection::disconnectFromBus(connectionName);
        return Claim::NoBus;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        connection.interface()->registerService(busNameForClass(windowClass),
                                                QDBusConnectionInterface::DontQueueService,
                                                QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        connection.unregisterObject(QLatin1String(BusObjectPath));
        delete adaptor;
        QDBusConnection::disconnectFromBus(connectionName);
        return reply.isValid() ? Claim::AlreadyRunning : Claim::NoBus;
    }
    m_windowClass = windowClass;
    m_connectionName = connectionName;
    return Claim::Owned;
}

void WindowEndpoint::release()
{
    if (m_connectionName.isEmpty())
        return;
    QDBusConnection connection(m_connectionName);
    connection.unregisterObject(QLatin1String(BusObjectPath));
    connection.interface()->unregisterService(busNameForClass(m_windowClass));
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_connectionName.clear();
}

qint64 WindowEndpoint::handleSend(quint32 msg, qint64 wParam, qint64 lParam)
{
    return m_handlers.send ? m_handlers.send(msg, wParam, lParam) : 0;
}

void WindowEndpoint::handlePost(quint32 msg, qint64 wParam, qint64 lParam)
{
    if (m_handlers.post)
        m_handlers.post(msg, wParam, lParam);
}

QString WindowEndpoint::handleText(quint32 code)
{
    return m_handlers.text ? m_handlers.text(code) : QString();
}

namespace bus {

bool windowExists(const QString &windowClass)
{
    if (!isValidClass(windowClass) || !sessionBus().isConnected())
        return false;
    const QDBusReply<bool> reply =
        sessionBus().interface()->isServiceRegistered(busNameForClass(windowClass));
    return reply.isValid() && reply.value();
}

qint64 send(const QString &windowClass, quint32 msg, qint64 wParam, qint64 lParam, int timeoutMs)
{
    if (!isValidClass(windowClass) || !sessionBus().isConnected())
        return 0;
    QDBusMessage call = methodCall(windowClass, QStringLiteral("Send"));
    call << msg << qlonglong(wParam) << qlonglong(lParam);
    const QDBusReply<qlonglong> reply = callAndWait(call, timeoutMs);
    return reply.isValid() ? reply.value() : 0;
}

bool post(const QString &windowClass, quint32 msg, qint64 wParam, qint64 lParam)
{
    if (!windowExists(windowClass))
        return false;
    QDBusMessage call = methodCall(windowClass, QStringLiteral("Post"));
    call << msg << qlonglong(wParam) << qlonglong(lParam);
    if (!sessionBus().send(call))
        return false;
    // A question to the bus after the post returns only once the post has left this process, so a
    // program that posts and then exits (Settings, the launcher, a script) never loses it.
    sessionBus().interface()->isServiceRegistered(busNameForClass(windowClass));
    return true;
}

QString text(const QString &windowClass, quint32 code, int timeoutMs)
{
    if (!isValidClass(windowClass) || !sessionBus().isConnected())
        return {};
    QDBusMessage call = methodCall(windowClass, QStringLiteral("Text"));
    call << code;
    const QDBusReply<QString> reply = callAndWait(call, timeoutMs);
    return reply.isValid() ? reply.value() : QString();
}

bool waitUntilGone(const QString &windowClass, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (windowExists(windowClass)) {
        if (deadline.hasExpired())
            return false;
        if (QCoreApplication::instance()) {
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        } else {
            QThread::msleep(50);
        }
    }
    return true;
}

} // namespace bus

} // namespace kyr

#include "MessageBus.moc"
