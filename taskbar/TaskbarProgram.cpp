#include "taskbar/TaskbarProgram.h"

#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "platform/Audio.h"
#include "platform/Folders.h"
#include "platform/FontStart.h"
#include "platform/ProgramStart.h"
#include "platform/Screen.h"
#include "taskbar/Taskbar.h"
#include "taskbar/TaskbarServices.h"

#include <QApplication>
#include <QDateTime>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <csignal>
#include <future>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace kyr {

Q_DECLARE_LOGGING_CATEGORY(lcTaskbar)

namespace {

// The end of a session (SIGTERM, SIGHUP) or Ctrl+C ends the taskbar as its Close does: the desktop is asked
// to close and the work area is given back. The handler only writes a byte; the event loop does the rest.
int g_signalPipe[2] = {-1, -1};

const QString ProgramName = QStringLiteral("taskbar");
constexpr int ClockMeasureArea = 1000;

void onTerminationSignal(int)
{
    const char byte = 1;
    (void)!::write(g_signalPipe[1], &byte, 1);
}

void watchTerminationSignals(QObject *owner)
{
    if (g_signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [] {
        char byte = 0;
        (void)!::read(g_signalPipe[0], &byte, 1);
        QCoreApplication::exit(0);
    });
}

// The clock's text is in the first frame: the system's font configuration, the default font and the clock's
// own font (its family and size come from the data root) are loaded while the parked taskbar would only
// wait. The fonts returned hold what was loaded until the first frame has used it.
std::vector<QFont> prepareFirstFrameFonts()
{
    FontStart::waitUntilReady();
    (void)QFontDatabase::families();
    std::vector<QFont> fonts{QFont()};
    (void)QFontMetrics(fonts.front()).horizontalAdvance(QStringLiteral("0123456789:"));
    const std::optional<TaskbarServices::FirstClock> clock =
        TaskbarServices::firstClock(dataRoot(), screenGeometry().width(), QDateTime::currentDateTime());
    if (clock) {
        fonts.push_back(clock->font);
        // As the clock measures its text before it draws it.
        (void)QFontMetrics(clock->font)
            .boundingRect(QRect(0, 0, ClockMeasureArea, ClockMeasureArea), Qt::AlignTop | Qt::TextDontClip,
                          clock->text);
    }
    return fonts;
}

} // namespace

QString TaskbarProgram::startPicturesFile()
{
    const QString folder = cacheFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("taskbar-start.pictures");
}

TaskbarProgram::TaskbarProgram(TaskbarHooks *hooks) : m_hooks(hooks) {}

TaskbarProgram::~TaskbarProgram() = default;

TaskbarProgram::Start TaskbarProgram::start()
{
    const QString taskbarClass = QString::fromUtf16(programs::TaskbarClass);
    WindowHandlers handlers;
    handlers.send = [this](quint32 msg, qint64 w, qint64 l) {
        return m_taskbar ? m_taskbar->answerSend(msg, w, l) : 0;
    };
    handlers.post = [this](quint32 msg, qint64 w, qint64 l) {
        if (m_taskbar)
            m_taskbar->answerPost(msg, w, l);
    };
    handlers.text = [](quint32) { return QString(); };
    switch (m_endpoint.claim(taskbarClass, std::move(handlers))) {
    case WindowEndpoint::Claim::Owned:
        break;
    case WindowEndpoint::Claim::AlreadyRunning:
        return Start::AlreadyRunning;
    case WindowEndpoint::Claim::NoBus:
        qCWarning(lcTaskbar) << "no session bus: running alone, other programs cannot reach the taskbar";
        break;
    }
    m_taskbar = std::make_unique<Taskbar>(screenGeometry(), m_hooks);
    m_taskbar->keepPictures(startPicturesFile());
    if (!m_taskbar->load(dataRoot())) {
        m_taskbar.reset();
        m_endpoint.release();
        return Start::NoBarPicture;
    }
    QObject::connect(m_taskbar.get(), &Taskbar::ended, qApp, [] { QCoreApplication::exit(0); });
    m_taskbar->show();
    reportFirstFrame(m_taskbar->window(), ProgramName);
    return Start::Running;
}

void TaskbarProgram::finish()
{
    if (m_taskbar)
        m_taskbar->finish();
    m_taskbar.reset();
    m_endpoint.release();
    // The shell ends as a whole: the desktop closes with its taskbar.
    const QString desktop = QString::fromUtf16(DesktopWindowClass);
    if (bus::post(desktop, MessageClose, 0, 0))
        bus::windowExists(desktop); // makes sure the post has left before the process ends
}

int runTaskbarProgram(QApplication &app, bool parked)
{
    reportStartStep(ProgramName, QStringLiteral("started"));
    // The mute indicator is in the first frame: the sound server (its library loaded on this first use)
    // is asked on a thread of its own while the taskbar starts.
    std::future<std::optional<quint32>> firstLevel =
        std::async(std::launch::async, [] { return audioService().volume(); });
    std::vector<QFont> firstFrameFonts;
    if (parked) {
        if (stillParked())
            firstFrameFonts = prepareFirstFrameFonts();
        // A desktop that does not want this taskbar (another one runs) ends it unseen.
        if (!waitForRelease())
            return 0;
        reportStartStep(ProgramName, QStringLiteral("released"));
    }
    // What the first frame measures and draws uses the fonts the start is reading, not a second reading.
    FontStart::waitUntilReady();
    // The services let go keys a killed taskbar left held before anything else happens.
    TaskbarServices services(dataRoot());
    services.useFirstLevel(std::move(firstLevel));
    TaskbarProgram program(&services);
    if (program.start() != TaskbarProgram::Start::Running)
        return 0;
    services.attach(program.taskbar());
    watchTerminationSignals(&app);
    const int code = app.exec();
    program.finish();
    return code;
}

} // namespace kyr
