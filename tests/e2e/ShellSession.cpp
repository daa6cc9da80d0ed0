/*
 * Sets up an isolated shell for one end-to-end test: a private Xvfb display found by probing lock
 * files, openbox on it when installed, a private dbus-daemon standing in for the system bus, and
 * temporary data and work folders. The constructor fills the child environment, starts the X
 * server and then the bus, copies some variables into this process and seeds the data root with
 * `kyr seed`; m_error records the step that failed. Every child process goes into m_processes,
 * which the destructor ends in reverse order, so the X server, started first, ends last. One Xlib
 * connection (m_x) serves window lookups, XTest taps and screenshots, while waitUntil keeps Qt
 * events flowing as it polls.
 */
#include "tests/e2e/ShellSession.h"

#include "common/protocol/ProgramNames.h"
#include "common/protocol/WindowMessages.h"
#include "platform/MessageBus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QThread>

#include <optional>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace kyr::test {

namespace {

// The inclusive range of display numbers freeDisplay probes: 80 numbers, :120 to :199.
constexpr int FirstDisplay = 120;
constexpr int LastDisplay = 199;
constexpr quint32 CloseMessage = MessageClose;

QString programFolder()
{
    return qEnvironmentVariable("KYR_PROGRAM_DIR");
}

// A number counts as free only when neither its lock file nor its socket exists; if
// /tmp/.X120-lock exists, :121 is tried next. Returns an empty string when all 80 are taken.
QString freeDisplay()
{
    for (int n = FirstDisplay; n <= LastDisplay; ++n) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return QStringLiteral(":%1").arg(n);
    }
    return {};
}

// A system bus anyone in the test may own names on: the test plays the system's services.
const char SystemBusConfig[] =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="signal"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
  </policy>
</busconfig>
)";

// Windows come and go while the test looks at them: a request about a window that just went is an error
// the test ignores (Xlib's own handler would end the test's process).
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

// The first 32-bit value of a window's property of that type; nothing when it has none.
std::optional<unsigned long> firstValue(Display *display, Window window, const char *name, Atom type)
{
    // With only_if_exists True an atom nobody interned comes back as 0, so the property cannot
    // exist and the lookup is skipped.
    const Atom atom = XInternAtom(display, name, True);
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::optional<unsigned long> value;
    // Asks for one 32-bit unit; Xlib hands format-32 data back as an array of long, which is why
    // it is read as unsigned long.
    if (atom &&
        XGetWindowProperty(display, window, atom, 0, 1, False, type, &actualType, &format, &items, &after,
                           &data) == Success &&
        data && format == 32 && items == 1)
        value = *reinterpret_cast<unsigned long *>(data);
    // Xlib may allocate data even when the checks above reject it, so it is freed in every case.
    if (data)
        XFree(data);
    return value;
}

// Whether a window manager runs on the display: it names its check window on the root.
bool windowManagerRuns(Display *display)
{
    return firstValue(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).has_value();
}

} // namespace

// The condition is checked before the deadline, so a condition that already holds returns true
// even with a zero timeout. Otherwise pending events run for up to 50 ms, then the loop sleeps 50
// ms, giving one check roughly every 50 to 100 ms.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    return true;
}

// Each setup step returns early on failure and leaves m_error set; start() is meant only for a
// session whose error() is empty.
ShellSession::ShellSession(const QString &screenSize)
{
    if (!m_home.isValid() || !m_work.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    m_environment = QProcessEnvironment::systemEnvironment();
    // The trailing slash matches dataRoot(), so both name the folder the same way.
    m_environment.insert(QStringLiteral("KYR_HOME"), m_home.path() + u'/');
    m_environment.insert(QStringLiteral("KYR_DEVICE"), QStringLiteral("fake"));
    m_environment.insert(QStringLiteral("KYR_FAKE_STARTS_SHELL"), QStringLiteral("1"));
    m_environment.insert(QStringLiteral("KYR_FAKE_LOG"), m_work.filePath(QStringLiteral("fake.log")));
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    // The outer environment's KYR_FAKE_ANSWERS is dropped, so the fakes in this session do not see
    // it.
    m_environment.remove(QStringLiteral("KYR_FAKE_ANSWERS"));
    if (!startXServer(screenSize) || !startSystemBus())
        return;
    // What this process starts itself (a theme switch restarts the desktop from here) runs in the session.
    for (const char *name : {"KYR_HOME", "KYR_FAKE_STARTS_SHELL", "KYR_FAKE_LOG", "DISPLAY",
                             "DBUS_SYSTEM_BUS_ADDRESS", "QT_QPA_PLATFORM"})
        qputenv(name, m_environment.value(QString::fromLatin1(name)).toLocal8Bit());
    // Seeding runs with the finished environment, so it needs the X server and the bus started
    // first.
    if (run(QStringLiteral("kyr"), {QStringLiteral("seed")}) != 0)
        m_error = QStringLiteral("kyr seed failed");
}

// The order matters: stop() posts a message and waits for windows, so it must run while the bus
// and X are up; the named D-Bus connection and the Xlib connection close before their servers end.
ShellSession::~ShellSession()
{
    if (m_desktop && m_desktop->state() != QProcess::NotRunning)
        stop();
    if (!m_busName.isEmpty())
        QDBusConnection::disconnectFromBus(m_busName);
    if (m_x)
        XCloseDisplay(m_x);
    // The X server last: programs still connected to it end with it.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        QProcess &process = **it;
        if (process.state() == QProcess::NotRunning)
            continue;
        // SIGTERM first; a process still running after 3 seconds is killed.
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
}

QString ShellSession::dataRoot() const
{
    return m_home.path() + u'/';
}

// Writes the string's raw UTF-16 code units in host byte order with no byte-order mark, so "ab"
// becomes 4 bytes. Missing parent folders are created first; a failure there shows up as the open
// failing.
bool ShellSession::writeUtf16(const QString &relative, const QString &text) const
{
    const QString path = dataRoot() + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return file.write(bytes) == bytes.size();
}

void ShellSession::setEnvironment(const QString &name, const QString &value)
{
    m_environment.insert(name, value);
}

// The environment is copied when the process starts, so setEnvironment only affects later spawns.
// Standard error goes to the test's own, standard output is discarded. A process that does not
// start within 5 s is destroyed here and nullptr is returned; started ones are owned by
// m_processes.
QProcess *ShellSession::spawn(const QString &program, const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(m_environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(program, arguments);
    if (!process->waitForStarted(5000))
        return nullptr;
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

bool ShellSession::startXServer(const QString &screenSize)
{
    m_display = freeDisplay();
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (m_display.isEmpty() || xvfb.isEmpty()) {
        m_error = QStringLiteral("no Xvfb or no free display");
        return false;
    }
    auto server = std::make_unique<QProcess>();
    server->setStandardOutputFile(QProcess::nullDevice());
    server->setStandardErrorFile(QProcess::nullDevice());
    // A screenSize of "240x320" becomes "240x320x24", a 24-bit screen.
    server->start(xvfb, {m_display, QStringLiteral("-screen"), QStringLiteral("0"),
                         screenSize + QStringLiteral("x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-noreset")});
    // Kept before the wait, so the destructor ends the server even when the wait below fails.
    m_processes.push_back(std::move(server));
    // ":120" becomes "/tmp/.X11-unix/X120".
    const QString socket = QStringLiteral("/tmp/.X11-unix/X") + m_display.mid(1);
    if (!waitUntil([&] { return QFileInfo::exists(socket); }, 10000)) {
        m_error = QStringLiteral("Xvfb did not start on ") + m_display;
        return false;
    }
    m_environment.insert(QStringLiteral("DISPLAY"), m_display);
    // The handler is process-wide and is installed before the connection opens, so X errors on m_x
    // never reach Xlib's default handler.
    XSetErrorHandler(ignoreXError);
    m_x = XOpenDisplay(m_display.toLocal8Bit().constData());
    if (!m_x) {
        m_error = QStringLiteral("cannot open ") + m_display;
        return false;
    }
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    // A missing openbox is not an error: the session then runs without a window manager.
    if (openbox.isEmpty())
        return true;
    spawn(openbox, {});
    // A window mapped while openbox is still starting can stay unmanaged: the shell starts once it runs.
    if (!waitUntil([this] { return windowManagerRuns(m_x); }, 10000)) {
        m_error = QStringLiteral("openbox did not start on ") + m_display;
        return false;
    }
    return true;
}

// --print-address=1 makes the daemon write its address as one line on standard output, which stays
// readable because stdout is kept as a separate channel.
bool ShellSession::startSystemBus()
{
    const QString config = m_work.filePath(QStringLiteral("system-bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(SystemBusConfig) < 0) {
        m_error = QStringLiteral("cannot write the system bus configuration");
        return false;
    }
    file.close();
    auto daemon = std::make_unique<QProcess>();
    daemon->setProcessChannelMode(QProcess::SeparateChannels);
    daemon->setStandardErrorFile(QProcess::nullDevice());
    daemon->start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    QProcess *process = daemon.get();
    m_processes.push_back(std::move(daemon));
    if (!process->waitForStarted(5000) || !waitUntil([&] { return process->canReadLine(); }, 10000)) {
        m_error = QStringLiteral("the private system bus did not start");
        return false;
    }
    m_systemBusAddress = QString::fromLocal8Bit(process->readLine()).trimmed();
    m_environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_systemBusAddress);
    // A named QDBusConnection is shared across the whole process, so the counter gives each
    // session its own name; reusing a name would hand back the earlier session's connection.
    static int sessions = 0;
    m_busName = QStringLiteral("kyr-e2e-system-%1").arg(++sessions);
    return QDBusConnection::connectToBus(m_systemBusAddress, m_busName).isConnected();
}

// Looks up the connection opened under m_busName in startSystemBus.
QDBusConnection ShellSession::systemBus() const
{
    return QDBusConnection(m_busName);
}

bool ShellSession::start()
{
    // The folder and the name are joined without a separator, so KYR_PROGRAM_DIR must end with a
    // slash.
    m_desktop = spawn(programFolder() + QStringLiteral("KYR"), {});
    if (!m_desktop)
        return false;
    return waitUntil([] {
        return bus::windowExists(QString::fromUtf16(programs::DesktopClass)) &&
               bus::windowExists(QString::fromUtf16(programs::TaskbarClass));
    });
}

// Success is judged by the windows disappearing, not by the process ending. The waitForFinished
// result is ignored, and clearing m_desktop makes a second stop() return true. The QProcess itself
// stays in m_processes for the destructor.
bool ShellSession::stop()
{
    if (!m_desktop)
        return true;
    // A theme switch restarts the desktop as a process of its own: the shell is gone when its windows are.
    bus::post(QString::fromUtf16(programs::DesktopClass), CloseMessage);
    const bool gone = waitUntil([] {
        return !bus::windowExists(QString::fromUtf16(programs::DesktopClass)) &&
               !bus::windowExists(QString::fromUtf16(programs::TaskbarClass));
    });
    m_desktop->waitForFinished(5000);
    m_desktop = nullptr;
    return gone;
}

// Returns the exit code after a normal exit, and -1 after a crash or a timeout; on timeout the
// program is killed first.
int ShellSession::run(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(programFolder() + program, arguments);
    // Keep serving events meanwhile: the program may ask this process's bus services.
    if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs)) {
        process.kill();
        process.waitForFinished(3000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void ShellSession::tap(int x, int y)
{
    // Screen -1 means the current screen. The button is held for 60 ms, and each XFlush ensures
    // the server sees the press before the pause.
    XTestFakeMotionEvent(m_x, -1, x, y, 0);
    XTestFakeButtonEvent(m_x, 1, True, 0);
    XFlush(m_x);
    QThread::msleep(60);
    XTestFakeButtonEvent(m_x, 1, False, 0);
    XFlush(m_x);
}

namespace {

// The mapped windows of that class below parent, searched depth first (window managers reparent); with
// first, only the first one.
void findByClass(_XDisplay *x, Window parent, const QByteArray &wmClass, QList<Window> &found, bool first)
{
    // Unmapped windows are not matched, but their children are still searched. Class names compare
    // case-insensitively, so "kyr" matches "KYR".
    Window root = 0;
    Window up = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, parent, &root, &up, &children, &count))
        return;
    // In first mode the loop stops as soon as any match is found, including one from a deeper
    // level.
    for (unsigned int i = 0; i < count && !(first && !found.isEmpty()); ++i) {
        XClassHint hint{};
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable &&
            XGetClassHint(x, children[i], &hint)) {
            if (hint.res_class && wmClass.compare(hint.res_class, Qt::CaseInsensitive) == 0)
                found << children[i];
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        findByClass(x, children[i], wmClass, found, first);
    }
    if (children)
        XFree(children);
}

Window findByClass(_XDisplay *x, Window parent, const QByteArray &wmClass)
{
    QList<Window> found;
    findByClass(x, parent, wmClass, found, true);
    // 0 (None) when nothing matched, which rectOf turns into an empty rectangle.
    return found.isEmpty() ? 0 : found.front();
}

QRect rectOf(_XDisplay *x, Window window)
{
    XWindowAttributes attributes{};
    if (!window || !XGetWindowAttributes(x, window, &attributes))
        return {};
    int left = 0;
    int top = 0;
    Window child = 0;
    // Attribute x and y are relative to the parent, which may be a window manager frame, so the
    // origin is translated to root coordinates instead.
    XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
    return QRect(left, top, attributes.width, attributes.height);
}

} // namespace

QRect ShellSession::windowRect(const QString &wmClass) const
{
    return rectOf(m_x, findByClass(m_x, DefaultRootWindow(m_x), wmClass.toLatin1()));
}

QList<QRect> ShellSession::windowRects(const QString &wmClass) const
{
    QList<Window> windows;
    findByClass(m_x, DefaultRootWindow(m_x), wmClass.toLatin1(), windows, false);
    QList<QRect> rects;
    for (Window window : windows)
        rects << rectOf(m_x, window);
    return rects;
}

qint64 ShellSession::windowPid(const QString &wmClass) const
{
    const Window window = findByClass(m_x, DefaultRootWindow(m_x), wmClass.toLatin1());
    if (!window)
        return 0;
    // 0 when the window carries no _NET_WM_PID.
    return qint64(firstValue(m_x, window, "_NET_WM_PID", XA_CARDINAL).value_or(0));
}

QImage ShellSession::screenshot() const
{
    const Window root = DefaultRootWindow(m_x);
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_x, root, &attributes);
    XImage *shot = XGetImage(m_x, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!shot)
        return {};
    QImage image(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < attributes.width; ++x)
            line[x] = QRgb(XGetPixel(shot, x, y)) | 0xff000000u;
    }
    XDestroyImage(shot);
    return image;
}

} // namespace kyr::test
