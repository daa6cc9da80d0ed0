#include "desktop/shell/DesktopProgram.h"

#include "common/NameResolver.h"
#include "common/Paths.h"
#include "common/config/DesktopConfig.h"
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "desktop/shell/Desktop.h"
#include "desktop/shell/DesktopLog.h"
#include "desktop/shell/DesktopWindow.h"
#include "platform/Folders.h"
#include "platform/Launcher.h"
#include "platform/MessageBus.h"
#include "platform/ProgramStart.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

namespace kyr {

namespace {

const QStringView SwitchWord(programs::SwitchWord);
const QString ProgramName = QStringLiteral("KYR");
// A taskbar comes within a fraction of a second; one that quits at its start (no bar picture) never comes.
constexpr int TaskbarComesWithinMs = 3000;
constexpr int TaskbarPollMs = 20;

void warn(const QString &text)
{
    qCWarning(lcDesktop).noquote() << text;
}

// Whether the desktop image the configuration names for this screen width is there: without it the desktop
// does not start, and no taskbar is started for it.
bool desktopImageExists(const QString &root, int screenWidth)
{
    const auto paths = ThemePaths::fromImagePath(toNativeSeparators(readDesktopImagePath(root, screenWidth)));
    if (!paths)
        return false;
    const QString found = resolveCaseInsensitive(paths->desktopImage);
    return !found.isEmpty() && QFileInfo(found).isFile();
}

// The parked taskbar is let go; without one (or when it is gone) the taskbar is started now.
bool startTaskbar(const QString &root, ParkedStart &parked)
{
    const QString taskbar = root + QStringLiteral("taskbar.exe");
    const bool released = parked.release(taskbar);
    const bool started = released || launcher().start(taskbar);
    reportStartStep(ProgramName, QStringLiteral("taskbar-launched"));
    return started;
}

// The taskbar started with a desktop that then failed to load: it is asked to close once it is on the bus
// (it may still be starting). A taskbar that does not come within the time is left to the user.
void closeStartedTaskbar()
{
    const QString taskbar = QString::fromUtf16(TaskbarWindowClass);
    QDeadlineTimer deadline(TaskbarComesWithinMs);
    while (!bus::windowExists(taskbar)) {
        if (deadline.hasExpired()) {
            warn(QStringLiteral(
                "the taskbar started for a desktop that did not load did not come: left alone"));
            return;
        }
        QThread::msleep(TaskbarPollMs);
    }
    if (bus::post(taskbar, MessageClose))
        bus::windowExists(taskbar); // makes sure the post has left before the desktop goes on
}

} // namespace

bool skipsStartupEvents(const QStringList &arguments)
{
    return arguments.join(u' ').startsWith(SwitchWord, Qt::CaseSensitive);
}

DesktopProgram::DesktopProgram(DesktopHooks hooks, DesktopFeatures features)
    : m_hooks(std::move(hooks)), m_features(std::move(features))
{}

DesktopProgram::~DesktopProgram() = default;

DesktopProgram::Start DesktopProgram::start(const QStringList &arguments)
{
    const QString desktopClass = QString::fromUtf16(DesktopWindowClass);
    WindowHandlers handlers;
    handlers.send = [this](quint32 msg, qint64 w, qint64 l) {
        return m_desktop ? m_desktop->answerSend(msg, w, l) : 0;
    };
    handlers.post = [this](quint32 msg, qint64 w, qint64 l) {
        if (m_desktop)
            m_desktop->answerPost(msg, w, l);
    };
    handlers.text = [this](quint32 code) { return m_desktop ? m_desktop->answerText(code) : QString(); };
    switch (m_endpoint.claim(desktopClass, std::move(handlers))) {
    case WindowEndpoint::Claim::Owned:
        break;
    case WindowEndpoint::Claim::AlreadyRunning:
        // The taskbar of the desktop that runs is the one: the parked one ends unseen.
        m_parkedTaskbar.dismiss();
        // The question after the post makes sure the message has left before this process ends.
        if (bus::post(desktopClass, MessageCommand, DesktopCommandComeForward, 0))
            bus::windowExists(desktopClass);
        return Start::AlreadyRunning;
    case WindowEndpoint::Claim::NoBus:
        warn(QStringLiteral("no session bus: running alone, other programs cannot reach the desktop"));
        break;
    }

    const QString root = dataRoot();
    const ScreenGeometry screen = screenGeometry();
    // The taskbar starts while the desktop loads, so that both come up side by side. It asks the desktop
    // nothing before the desktop's message loop runs, and what it asks waits for that. When the desktop
    // cannot start after all, the taskbar is asked to close again.
    const bool taskbarStarted =
        desktopImageExists(root, screen.width()) && startTaskbar(root, m_parkedTaskbar);
    m_parkedTaskbar.dismiss();
    if (m_makeFeatures) {
        for (auto &feature : m_makeFeatures())
            m_features.push_back(std::move(feature));
    }
    m_desktop = std::make_unique<Desktop>(screen, m_hooks);
    m_desktop->keepStartPictures(startPicturesFile());
    for (auto &feature : m_features)
        m_desktop->addFeature(std::move(feature));
    m_features.clear();
    if (!m_desktop->load(root)) {
        m_desktop.reset();
        m_endpoint.release();
        if (taskbarStarted)
            closeStartedTaskbar();
        // Without a desktop image there is nothing to show: let the user choose one.
        launcher().start(root + QStringLiteral("settings.exe"));
        return Start::NoDesktopImage;
    }
    if (m_prepare)
        m_prepare(*m_desktop);
    QObject::connect(m_desktop.get(), &Desktop::ended, qApp, &QCoreApplication::exit);
    reportFirstFrame(m_desktop->window(), ProgramName);
    m_desktop->show();
    const auto step = [](const std::function<void()> &hook) {
        if (hook)
            hook();
    };
    step(m_hooks.takeMemorySnapshot);
    const bool startupEvents = !skipsStartupEvents(arguments);
    if (startupEvents)
        step(m_hooks.runStartupEvents);
    step(m_hooks.pushPageHistory);
    step(m_hooks.registerEventRunner);
    step(m_hooks.loadPlugins);
    m_desktop->startFeatures(startupEvents);
    m_desktop->startTick();
    return Start::Running;
}

void DesktopProgram::finish()
{
    if (m_desktop)
        m_desktop->finish();
    m_desktop.reset();
    // The name goes last, so that whoever waits for the desktop to be gone finds the taskbar asked to close.
    m_endpoint.release();
}

int runDesktopProgram(QApplication &app, const std::function<void(Desktop &)> &prepare, ParkedStart taskbar)
{
    reportStartStep(ProgramName, QStringLiteral("started"));
    DesktopProgram program;
    program.setParkedTaskbar(std::move(taskbar));
    program.setFeatureMaker(makeDesktopFeatures);
    program.setPrepare(prepare);
    if (program.start(app.arguments().mid(1)) != DesktopProgram::Start::Running)
        return 0;
    const int code = app.exec();
    program.finish();
    return code;
}

} // namespace kyr
