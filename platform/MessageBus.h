#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QDBusConnection;

namespace kyr {

// Programs find and command each other's windows over the session bus. A window of class C owns the
// bus name "org.kyr.C" and answers at object path "/" on the interface "org.kyr.Window":
//   Send(u msg, x wParam, x lParam) -> x    a request whose answer the caller waits for
//   Post(u msg, x wParam, x lParam)         a request with no answer
//   Text(u code) -> s                       a request whose answer is a text (folders and the like)
// This contract is public (docs/bus.md); it changes only compatibly.

inline constexpr char BusNamePrefix[] = "org.kyr.";
inline constexpr char BusInterface[] = "org.kyr.Window";
inline constexpr char BusObjectPath[] = "/";

QString busNameForClass(const QString &windowClass);

// What a window does with requests. Send and Text answer at once; work that opens a dialog or a menu
// is deferred to the event loop by the handler, so no caller ever waits on a person.
struct WindowHandlers
{
    std::function<qint64(quint32 msg, qint64 wParam, qint64 lParam)> send;
    std::function<void(quint32 msg, qint64 wParam, qint64 lParam)> post;
    std::function<QString(quint32 code)> text;
};

class WindowAdaptor;

// The receiving side: one window class served by this process.
class WindowEndpoint : public QObject
{
    Q_OBJECT

public:
    enum class Claim
    {
        Owned,          // this process now serves the class
        AlreadyRunning, // another process serves it: the single-instance test failed
        NoBus,          // no session bus: the program runs alone and unreachable
    };

    explicit WindowEndpoint(QObject *parent = nullptr);
    ~WindowEndpoint() override;

    // Claims org.kyr.<windowClass> without queueing and serves the handlers at "/".
    [[nodiscard]] Claim claim(const QString &windowClass, WindowHandlers handlers);

    // Gives the name up (at exit, so a successor can claim it at once).
    void release();

    const QString &windowClass() const { return m_windowClass; }

private:
    friend class WindowAdaptor;
    qint64 handleSend(quint32 msg, qint64 wParam, qint64 lParam);
    void handlePost(quint32 msg, qint64 wParam, qint64 lParam);
    QString handleText(quint32 code);

    QString m_windowClass;
    QString m_connectionName;
    WindowHandlers m_handlers;
};

// The sending side. A window that does not exist answers 0, false or an empty text.
namespace bus {

inline constexpr int DefaultTimeoutMs = 5000;

// True when a process serves the window class ("the window exists").
bool windowExists(const QString &windowClass);

// Sends and waits for the answer (with the GUI still responsive on the application's thread, simply
// blocking elsewhere or without an application object); 0 when the window does not exist, does
// not answer in time or fails.
qint64 send(const QString &windowClass, quint32 msg, qint64 wParam = 0, qint64 lParam = 0,
            int timeoutMs = DefaultTimeoutMs);

// Posts without waiting; false when the window does not exist.
bool post(const QString &windowClass, quint32 msg, qint64 wParam = 0, qint64 lParam = 0);

// Asks for a text; empty when the window does not exist or fails.
QString text(const QString &windowClass, quint32 code, int timeoutMs = DefaultTimeoutMs);

// Waits (bounded, the GUI responsive) until no process serves the window class; true when it is gone.
bool waitUntilGone(const QString &windowClass, int timeoutMs);

} // namespace bus

} // namespace kyr
