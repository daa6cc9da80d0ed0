// EventEditor: the user's list of event actions.
#include "events/editor/EventManagerDialog.h"
#include "library/DesktopQueries.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("EventEditor"));
    // Event files are looked for under the installation folder.
    kyr::events::EventManagerDialog dialog(kyr::installationFolder());
    dialog.show();
    // finished fires on closing and on the reject that minimising causes, so either one ends the
    // event loop.
    QObject::connect(&dialog, &QDialog::finished, &app, &QApplication::quit);
    return app.exec();
}
