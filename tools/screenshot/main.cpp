// kyr-screenshot FILE.png [DELAY_MS]: saves the whole X screen of $DISPLAY as a PNG. Used by
// scripts/run.sh to show the shell when there is no display to look at.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <QThread>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: kyr-screenshot FILE.png [DELAY_MS]\n";
        return 2;
    }
    if (args.size() > 2)
        QThread::msleep(args.at(2).toULong());
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->grabWindow(0).save(args.at(1), "PNG")) {
        QTextStream(stderr) << "kyr-screenshot: could not save " << args.at(1) << "\n";
        return 1;
    }
    return 0;
}
