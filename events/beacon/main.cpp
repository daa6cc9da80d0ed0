// beacon: the event runner. "beacon WORD" runs the actions of the event WORD names; "beacon --watch" is
// the session's watcher that starts it when the event happens.
#include "events/EventRunner.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("beacon"));
    return kyr::events::runBeacon(app.arguments().mid(1));
}
