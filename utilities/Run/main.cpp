/*
 * Shows the Run box modally, unless SingleWindow finds an earlier instance, which is then asked
 * forward while this one exits.
 */
#include "utilities/Run/RunBox.h"
#include "utilities/SingleWindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kyr::utilities::SingleWindow single(QStringLiteral("KYRRun"));
    if (single.alreadyRunning())
        return 0;
    kyr::utilities::RunBox box;
    single.watch(&box);
    box.raise();
    box.activateWindow();
    box.exec();
    return 0;
}
