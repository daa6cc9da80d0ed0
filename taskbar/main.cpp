// taskbar: the bar along the top of the screen.
#include "taskbar/TaskbarProgram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("taskbar"));
    app.setQuitOnLastWindowClosed(false);
    return kyr::runTaskbarProgram(app);
}
