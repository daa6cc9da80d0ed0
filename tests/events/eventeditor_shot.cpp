// Shows the event editor on the current display and saves a screenshot of the whole screen, to judge its
// look on a device-sized X server (the data root from KYR_HOME):
//   eventeditor_shot OUTPUT.png [--new | --edit]
// --new opens the event dialog for a new action, --edit for the first row's.
#include "events/editor/EventManagerDialog.h"
#include "platform/Folders.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

int main(int argc, char **argv)
{
    qputenv("KYR_DEVICE", "fake");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool newAction = args.removeAll(QStringLiteral("--new")) > 0;
    const bool editAction = args.removeAll(QStringLiteral("--edit")) > 0;
    if (args.isEmpty()) {
        qWarning("usage: eventeditor_shot OUTPUT.png [--new | --edit]");
        return 2;
    }
    kyr::events::EventManagerDialog manager(kyr::dataRoot());
    manager.show();
    auto *list = manager.findChild<QTreeWidget *>(QStringLiteral("eventList"));
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
    QTimer::singleShot(800, &app, [&] {
        const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(args.first());
        app.exit(saved ? 0 : 1);
    });
    if (newAction || editAction)
        QTimer::singleShot(200, &manager, [&manager, newAction] {
            const char *button = newAction ? "newButton" : "editButton";
            manager.findChild<QPushButton *>(QString::fromLatin1(button))->click();
        });
    return app.exec();
}
