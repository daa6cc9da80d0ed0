// taskbar: the bar along the top of the screen.
#include "platform/FontStart.h"
#include "platform/ProgramStart.h"
#include "taskbar/TaskbarProgram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Started parked by the desktop: taken before anything opens a file.
    const bool parked = kyr::startedParked(argc, argv);
    // The clock's text is in the first frame: the font configuration is read beside the application
    // object's start.
    kyr::FontStart fonts;
    QApplication app(argc, argv);
    fonts.applicationStarted();
    app.setApplicationName(QStringLiteral("taskbar"));
    app.setQuitOnLastWindowClosed(false);
    return kyr::runTaskbarProgram(app, parked);
}
