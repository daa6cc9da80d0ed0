#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

struct _XDisplay;

namespace kyr::test {

// A whole shell for one test: its own X server (Xvfb, openbox on it when installed), its own system bus,
// a fresh data root, and the desktop started as a user's session starts it. The shell's programs start each
// other for real (KYR_FAKE_STARTS_SHELL); everything else goes to the fakes. Everything started here is
// ended by its process id when the session goes.
class ShellSession
{
public:
    explicit ShellSession(const QString &screenSize = QStringLiteral("240x320"));
    ~ShellSession();
    ShellSession(const ShellSession &) = delete;
    ShellSession &operator=(const ShellSession &) = delete;

    // Why the session could not be set up; empty when it is ready for start().
    const QString &error() const { return m_error; }

    QString dataRoot() const;
    bool writeUtf16(const QString &relative, const QString &text) const;
    // Sets a variable of the shell's environment; before start().
    void setEnvironment(const QString &name, const QString &value);

    // Starts the desktop and waits until it and the taskbar answer.
    bool start();
    // Ends the desktop and waits until the shell's windows are gone.
    bool stop();

    // Runs a program of the program folder in the session and waits for it to end; its exit code.
    int run(const QString &program, const QStringList &arguments, int timeoutMs = 60000);

    // A tap of the pen (a mouse button press and release through XTest) at a point of the screen.
    void tap(int x, int y);
    QImage screenshot() const;
    // Where the window of a program (its WM_CLASS class, "KYR", "taskbar", ...) lies on the screen; an
    // empty rectangle when it is not mapped.
    QRect windowRect(const QString &wmClass) const;
    // Every mapped window of that class (a program's popup menus too).
    QList<QRect> windowRects(const QString &wmClass) const;
    // The process id a mapped window of that class names (_NET_WM_PID); 0 when none does.
    qint64 windowPid(const QString &wmClass) const;

    // The system bus of the session, for the services a test plays (logind, ...).
    QDBusConnection systemBus() const;

private:
    bool startXServer(const QString &screenSize);
    bool startSystemBus();
    QProcess *spawn(const QString &program, const QStringList &arguments);

    QString m_error;
    QTemporaryDir m_home;
    QTemporaryDir m_work;
    QString m_display;
    QString m_systemBusAddress;
    QProcessEnvironment m_environment;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QProcess *m_desktop = nullptr;
    _XDisplay *m_x = nullptr;
    QString m_busName;
};

// Waits up to timeoutMs for a condition, letting events run.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 15000);

} // namespace kyr::test
