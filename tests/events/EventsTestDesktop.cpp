// A stand-in for the desktop in the event runner's tests: serves the desktop's window class, records every
// Send as "desktop-send" (message, first and second parameter) in the fake log and answers 1, and ends on
// a posted Close. Exit codes: 0 after Close, 3 when a desktop already runs, 4 without a bus.
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "platform/FakeLog.h"
#include "platform/MessageBus.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kyr::WindowEndpoint endpoint;
    kyr::WindowHandlers handlers;
    handlers.send = [](quint32 msg, qint64 w, qint64 l) {
        kyr::fakelog::record(QStringLiteral("desktop-send"),
                             {QString::number(msg), QString::number(w), QString::number(l)});
        return qint64(1);
    };
    handlers.text = [](quint32) { return QString(); };
    handlers.post = [&app](quint32 msg, qint64, qint64) {
        if (msg == kyr::MessageClose)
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
    return app.exec();
}
