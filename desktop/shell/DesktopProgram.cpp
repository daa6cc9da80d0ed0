#include "desktop/shell/DesktopProgram.h"

#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "desktop/shell/Desktop.h"
#include "desktop/shell/DesktopLog.h"
#include "platform/Folders.h"
#include "platform/Launcher.h"

#include <QApplication>
#include <QTextStream>

namespace kyr {

namespace {

const QStringView SwitchWord(programs::SwitchWord);

void warn(const QString &text)
{
    qCWarning(lcDesktop).noquote() << text;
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
        // The question after the post makes sure the message has left before this process ends.
        if (bus::post(desktopClass, MessageCommand, DesktopCommandComeForward, 0))
            bus::windowExists(desktopClass);
        return Start::AlreadyRunning;
    case WindowEndpoint::Claim::NoBus:
        warn(QStringLiteral("no session bus: running alone, other programs cannot reach the desktop"));
        break;
    }

    const QString root = dataRoot();
    m_desktop = std::make_unique<Desktop>(screenGeometry(), m_hooks);
    m_desktop->keepStartPictures(startPicturesFile());
    for (auto &feature : m_features)
        m_desktop->addFeature(std::move(feature));
    m_features.clear();
    if (!m_desktop->load(root)) {
        m_desktop.reset();
        m_endpoint.release();
        // Without a desktop image there is nothing to show: let the user choose one.
        launcher().start(root + QStringLiteral("settings.exe"));
        return Start::NoDesktopImage;
    }
    if (m_prepare)
        m_prepare(*m_desktop);
    QObject::connect(m_desktop.get(), &Desktop::ended, qApp, &QCoreApplication::exit);
    m_desktop->show();
    launcher().start(root + QStringLiteral("taskbar.exe"));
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

int runDesktopProgram(QApplication &app, const std::function<void(Desktop &)> &prepare)
{
    DesktopProgram program({}, makeDesktopFeatures());
    program.setPrepare(prepare);
    if (program.start(app.arguments().mid(1)) != DesktopProgram::Start::Running)
        return 0;
    const int code = app.exec();
    program.finish();
    return code;
}

} // namespace kyr
