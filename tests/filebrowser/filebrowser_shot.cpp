// Shows the chooser on the current display and saves a screenshot of the whole screen, to judge its
// look on a device-sized X server:
//   filebrowser_shot OUTPUT.png [START_FOLDER] [FILTER] [TITLE] [--names]
// --names opens the Name box's list before the shot.
#include "filebrowser/FileBrowserDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QScreen>
#include <QTimer>

int main(int argc, char **argv)
{
    qputenv("KYR_DEVICE", "fake");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool names = args.removeAll(QStringLiteral("--names")) > 0;
    if (args.isEmpty()) {
        qWarning("usage: filebrowser_shot OUTPUT.png [START_FOLDER] [FILTER] [TITLE] [--names]");
        return 2;
    }
    kyr::filebrowser::FileBrowserDialog chooser(nullptr, args.value(1),
                                                args.value(2, QStringLiteral("*.exe")),
                                                args.value(3, QStringLiteral("Open")));
    chooser.show();
    auto *list = chooser.findChild<QListWidget *>(QStringLiteral("fileList"));
    if (list->count() > 1)
        list->setCurrentRow(1);
    if (names)
        QTimer::singleShot(200, &chooser, [&chooser] {
            chooser.findChild<QComboBox *>(QStringLiteral("nameBox"))->showPopup();
        });
    QTimer::singleShot(800, &app, [&] {
        const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(args.first());
        app.exit(saved ? 0 : 1);
    });
    return app.exec();
}
