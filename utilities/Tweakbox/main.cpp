/*
 * Reads the settings applets once at start and shows them, unless an earlier Tweakbox instance
 * runs and has been asked forward.
 */
#include "utilities/SingleWindow.h"
#include "utilities/Tweakbox/TweakboxWindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kyr::utilities::SingleWindow single(QStringLiteral("KYRTweakbox"));
    if (single.alreadyRunning())
        return 0;
    kyr::utilities::TweakboxWindow window(kyr::utilities::settingsApplets());
    single.watch(&window);
    window.show();
    return app.exec();
}
