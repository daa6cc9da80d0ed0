// A harmless window for the end-to-end tests: it only shows itself and ends when asked to close. It ends
// by itself after a minute, so that nothing of a failed test stays behind.
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {
constexpr int LifetimeMs = 60000;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("E2E Window"));
    window.resize(120, 80);
    window.show();
    QTimer::singleShot(LifetimeMs, &app, &QApplication::quit);
    return app.exec();
}
