// KYR: the desktop.
#include "desktop/shell/DesktopProgram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("KYR"));
    app.setQuitOnLastWindowClosed(false);
    return kyr::runDesktopProgram(app);
}
