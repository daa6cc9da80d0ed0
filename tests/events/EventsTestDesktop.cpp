// A stand-in for the desktop in the event tests: serves the desktop's window class, records every Send as
// "desktop-send" (message, first and second parameter) in the fake log and answers 1, and ends on a
// posted Close. Exit codes: 0 after Close, 3 when a desktop already runs, 4 without a bus.
//   kyr_events_test_desktop [--events]
// With --events it also does what the desktop does for event actions: registers the runner at its start
// and on code 40035, and unregisters it at its end; the runner's watcher is really started (every other
// start is only recorded, as with the fake device).
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "events/DesktopEvents.h"
#include "platform/FakeLog.h"
#include "platform/Folders.h"
#include "platform/Launcher.h"
#include "platform/MessageBus.h"

#include <QCoreApplication>
#include <QProcess>

#include <memory>

namespace {

// Starts the runner from the program folder and records everything else.
class RunnerLauncher : public kyr::Launcher
{
public:
    bool start(const QString &program, const QStringList &arguments) override
    {
        kyr::fakelog::record(QStringLiteral("launch"), QStringList{program} + arguments);
        if (kyr::systemProgramName(program) != u"beacon")
            return true;
        return QProcess::startDetached(kyr::programFolder() + QStringLiteral("beacon"), arguments);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RunnerLauncher runnerLauncher;
    std::unique_ptr<kyr::events::EventRunnerRegistration> events;
    if (app.arguments().contains(QStringLiteral("--events"))) {
        kyr::setLauncherForTesting(&runnerLauncher);
        events = std::make_unique<kyr::events::EventRunnerRegistration>(kyr::dataRoot());
    }
    kyr::WindowEndpoint endpoint;
    kyr::WindowHandlers handlers;
    handlers.send = [&events](quint32 msg, qint64 w, qint64 l) {
        kyr::fakelog::record(QStringLiteral("desktop-send"),
                             {QString::number(msg), QString::number(w), QString::number(l)});
        if (events && msg == kyr::MessageUser && w == kyr::DesktopRegisterEventRunner)
            events->registerRunner();
        return qint64(1);
    };
    handlers.text = [](quint32) { return QString(); };
    handlers.post = [&app, &events](quint32 msg, qint64, qint64) {
        if (msg != kyr::MessageClose)
            return;
        if (events)
            events->unregisterRunner();
        app.quit();
    };
    switch (endpoint.claim(QString::fromUtf16(kyr::DesktopWindowClass), handlers)) {
    case kyr::WindowEndpoint::Claim::AlreadyRunning:
        return 3;
    case kyr::WindowEndpoint::Claim::NoBus:
        return 4;
    case kyr::WindowEndpoint::Claim::Owned:
        break;
    }
    if (events)
        events->registerRunner();
    const int code = app.exec();
    kyr::setLauncherForTesting(nullptr);
    return code;
}
