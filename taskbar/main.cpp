// taskbar: the bar along the top of the screen.
#include "platform/ProgramStart.h"
#include "taskbar/TaskbarProgram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Started parked by the desktop: taken before anything opens a file.
    const bool parked = kyr::startedParked(argc, argv);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("taskbar"));
    app.setQuitOnLastWindowClosed(false);
    return kyr::runTaskbarProgram(app, parked);
}
