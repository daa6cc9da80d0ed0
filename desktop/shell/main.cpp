// kyr-desktop: the desktop (started through its starter KYR).
#include "desktop/shell/DesktopProgram.h"
#include "desktop/shell/RenderPage.h"
#include "desktop/touch/DesktopTouch.h"
#include "platform/FontStart.h"
#include "platform/ProgramStart.h"

#include <QApplication>

int main(int argc, char **argv)
{
    const bool renderPage = kyr::isRenderPageCommand(argc, argv);
    // The taskbar starts at once, beside the desktop on the other core, and waits until the desktop knows
    // that it is wanted (it owns the desktop's bus name). The starter KYR spawned it already, before this
    // program's libraries were loaded.
    kyr::ParkedStart taskbar = renderPage ? kyr::ParkedStart() : kyr::ParkedStart::takeOverOrSpawn("taskbar");
    // A desktop whose first frame's captions are stored reads no font before its first frame; it starts
    // the reading once it knows (a render always draws its text).
    kyr::FontStart fonts(renderPage ? kyr::FontStart::Reading::AtOnce : kyr::FontStart::Reading::WhenAsked);
    if (renderPage)
        kyr::prepareRenderPagePlatform(argc, argv);
    QApplication app(argc, argv);
    fonts.applicationStarted();
    app.setApplicationName(QStringLiteral("KYR"));
    app.setQuitOnLastWindowClosed(false);
    // A render only reads the data root it is pointed at.
    if (renderPage)
        return kyr::runRenderPage(app.arguments().mid(1));
    kyr::startProgram();
    return kyr::runDesktopProgram(app, kyr::installTouch, std::move(taskbar));
}
