/*
 * Keeps one launcher per session. claim() takes the launcher's window name through the window
 * endpoint, answering close messages and the current-folder text query. Once it owns the name, it
 * exports an extra object whose OpenFolder call reaches the callback given to claim. A second
 * start calls forward() instead, sending its folder to that object over the session bus. The
 * destructor unregisters the object only when claim registered it.
 */
#include "launcher/LauncherInstance.h"

#include "common/protocol/WindowMessages.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QTimer>

namespace kyr {

namespace {

QString windowClass()
{
    return QString::fromUtf16(LauncherWindowClass);
}

// The connection the window endpoint claimed the name on; the extra object must sit on it to be reached
// by that name.
QString endpointConnectionName()
{
    return QStringLiteral("kyr-window-") + windowClass();
}

} // namespace

// Exported at LauncherObjectPath.
class LauncherAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kyr.Launcher")

public:
    LauncherAdaptor(QObject *object, LauncherInstance *instance)
        : QDBusAbstractAdaptor(object), m_instance(instance)
    {}

public slots:
    // Answers at once; the folder opens from the event loop.
    bool OpenFolder(const QString &folder)
    {
        // The reply goes back before the folder opens, so the caller's blocking call returns at
        // once; with m_instance as the context object, the queued call is dropped if the instance
        // is destroyed first.
        QTimer::singleShot(0, m_instance, [instance = m_instance, folder] { instance->openFolder(folder); });
        return true;
    }

private:
    LauncherInstance *m_instance;
};

LauncherInstance::LauncherInstance(QObject *parent) : QObject(parent) {}

LauncherInstance::~LauncherInstance()
{
    if (m_object)
        QDBusConnection(endpointConnectionName()).unregisterObject(QLatin1String(LauncherObjectPath));
}

WindowEndpoint::Claim LauncherInstance::claim(std::function<void(const QString &)> openFolder,
                                              std::function<void()> close,
                                              std::function<QString()> currentFolder)
{
    m_openFolder = std::move(openFolder);
    WindowHandlers handlers;
    // Both handlers run close from the event loop, after the endpoint's message handling finishes;
    // send answers 1 for a close it accepted and 0 otherwise.
    handlers.post = [close](quint32 msg, qint64, qint64) {
        if (msg == MessageClose && close)
            QTimer::singleShot(0, close);
    };
    handlers.send = [close](quint32 msg, qint64, qint64) -> qint64 {
        if (msg == MessageClose && close) {
            QTimer::singleShot(0, close);
            return 1;
        }
        return 0;
    };
    handlers.text = [currentFolder](quint32 code) {
        return code == LauncherCurrentFolderText && currentFolder ? currentFolder() : QString();
    };
    const WindowEndpoint::Claim claim = m_endpoint.claim(windowClass(), std::move(handlers));
    // Any result other than Owned returns before exporting, so only the name's owner carries the
    // OpenFolder object.
    if (claim != WindowEndpoint::Claim::Owned)
        return claim;
    m_object = new QObject(this);
    new LauncherAdaptor(m_object, this);
    QDBusConnection(endpointConnectionName())
        .registerObject(QLatin1String(LauncherObjectPath), m_object, QDBusConnection::ExportAdaptors);
    return claim;
}

bool LauncherInstance::forward(const QString &folder, int timeoutMs)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(busNameForClass(windowClass()), QLatin1String(LauncherObjectPath),
                                       QLatin1String(LauncherInterface), QStringLiteral("OpenFolder"));
    // With auto-start off, the call fails when no launcher holds the name, instead of the bus
    // trying to start a service.
    call.setAutoStartService(false);
    call << folder;
    const QDBusReply<bool> reply = QDBusConnection::sessionBus().call(call, QDBus::Block, timeoutMs);
    // An error reply or a timeout makes the reply invalid, so forward returns false.
    return reply.isValid() && reply.value();
}

void LauncherInstance::openFolder(const QString &folder)
{
    if (m_openFolder)
        m_openFolder(folder);
}

} // namespace kyr

#include "LauncherInstance.moc"
