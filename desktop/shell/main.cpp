// KYR: the desktop.
#include "desktop/shell/DesktopProgram.h"
#include "desktop/shell/RenderPage.h"
#include "platform/FontStart.h"

#include <QApplication>

int main(int argc, char **argv)
{
    const kyr::FontStart fonts;
    const bool renderPage = kyr::isRenderPageCommand(argc, argv);
    if (renderPage)
        kyr::prepareRenderPagePlatform(argc, argv);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("KYR"));
    app.setQuitOnLastWindowClosed(false);
    if (renderPage)
        return kyr::runRenderPage(app.arguments().mid(1));
    return kyr::runDesktopProgram(app);
}
