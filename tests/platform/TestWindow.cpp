// A stand-in window for the bus tests: serves one window class until it is sent Close.
//   kyr_test_window CLASS
// Send answers msg + 2 * wParam + 3 * lParam; Text answers "text:<code>"; Post records "post" in the fake
// log. Exit codes: 0 after Close, 3 when the class is already served, 4 without a bus.
#include "common/protocol/WindowMessages.h"
#include "platform/FakeLog.h"
#include "platform/MessageBus.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    kyr::WindowEndpoint endpoint;
    kyr::WindowHandlers handlers;
    handlers.send = [](quint32 msg, qint64 w, qint64 l) { return qint64(msg) + 2 * w + 3 * l; };
    handlers.text = [](quint32 code) { return QStringLiteral("text:%1").arg(code); };
    handlers.post = [&app](quint32 msg, qint64 w, qint64 l) {
        kyr::fakelog::record(QStringLiteral("post"),
                             {QString::number(msg), QString::number(w), QString::number(l)});
        if (msg == kyr::MessageClose)
            app.quit();
    };
    switch (endpoint.claim(app.arguments().at(1), handlers)) {
    case kyr::WindowEndpoint::Claim::AlreadyRunning:
        return 3;
    case kyr::WindowEndpoint::Claim::NoBus:
        return 4;
    case kyr::WindowEndpoint::Claim::Owned:
        break;
    }
    return app.exec();
}
