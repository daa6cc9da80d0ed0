// kyr-bench-keyboard: how long the on-screen keyboard takes to appear once a text field gets the focus
// (from the focus to the keyboard's first complete drawing), against a plain widget shown and drawn in the
// same run. The first focus of a program makes the keyboard and is shown apart. Prints the figures and the
// goal; run it by hand (offscreen unless QT_QPA_PLATFORM says otherwise).
#include "library/widgets/InputPanelHook.h"
#include "library/widgets/ScreenKeyboard.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

using namespace kyr;

namespace {

constexpr int Rounds = 40;
constexpr double GoalMs = 50.0;
constexpr int WaitLimitMs = 2000;

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// A widget that says when it was first drawn.
class PlainWidget : public QWidget
{
public:
    bool painted = false;

protected:
    void paintEvent(QPaintEvent *) override { painted = true; }
};

// Runs the event loop until done() holds; milliseconds since timer started, or -1 when it never did.
template <typename Done>
double waitFor(const QElapsedTimer &timer, Done done)
{
    while (!done()) {
        if (timer.elapsed() > WaitLimitMs)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Shown as the keyboard is: a window that takes no focus and is not activated.
void makeLikeKeyboard(PlainWidget &widget)
{
    widget.setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    widget.setAttribute(Qt::WA_ShowWithoutActivating);
    widget.resize(480, 208);
}

double plainWidgetShown(PlainWidget &widget)
{
    widget.hide();
    QCoreApplication::processEvents();
    widget.painted = false;
    QElapsedTimer timer;
    timer.start();
    widget.show();
    return waitFor(timer, [&] { return widget.painted; });
}

double keyboardShown(QLineEdit &field, QPushButton &away)
{
    away.setFocus();
    QCoreApplication::processEvents();
    bool painted = false;
    QMetaObject::Connection connection;
    if (InputPanelHook *hook = InputPanelHook::instance())
        connection =
            QObject::connect(&hook->ownPanel().keyboard(), &ScreenKeyboard::painted, [&] { painted = true; });
    QElapsedTimer timer;
    timer.start();
    field.setFocus();
    const double ms = waitFor(timer, [&] { return painted; });
    QObject::disconnect(connection);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The fake device with no keys attached, in a data root of its own, at a handheld's size.
    QTemporaryDir home;
    qputenv("KYR_HOME", home.path().toLocal8Bit());
    qputenv("KYR_DEVICE", "fake");
    qputenv("KYR_FAKE_KEYBOARD", "0");
    qputenv("KYR_SCREEN", "480x640");
    QApplication app(argc, argv);

    QDialog dialog;
    auto *column = new QVBoxLayout(&dialog);
    auto *field = new QLineEdit(&dialog);
    auto *away = new QPushButton(QStringLiteral("OK"), &dialog);
    column->addWidget(field);
    column->addWidget(away);
    dialog.resize(480, 640);
    dialog.show();
    dialog.activateWindow();
    away->setFocus();
    QCoreApplication::processEvents();
    if (!InputPanelHook::install())
        qFatal("no input panel hook");

    // The first focus makes the keyboard; the ones after show it again.
    QElapsedTimer first;
    first.start();
    field->setFocus();
    // The keyboard is made and shown within the focus change; its drawing follows.
    bool firstPainted = false;
    QObject::connect(&InputPanelHook::instance()->ownPanel().keyboard(), &ScreenKeyboard::painted,
                     [&] { firstPainted = true; });
    const double firstMs = waitFor(first, [&] { return firstPainted; });
    QCoreApplication::processEvents();

    // The baseline's first showing makes its window too.
    PlainWidget plainWidget;
    makeLikeKeyboard(plainWidget);
    const double plainFirstMs = plainWidgetShown(plainWidget);

    std::vector<double> plain;
    std::vector<double> keyboard;
    for (int round = 0; round < Rounds; ++round) {
        plain.push_back(plainWidgetShown(plainWidget));
        keyboard.push_back(keyboardShown(*field, *away));
    }
    const double plainMs = median(plain);
    const double keyboardMs = median(keyboard);
    out() << "first showing (makes the window)   plain widget " << plainFirstMs << " ms, keyboard from focus "
          << firstMs << " ms, ratio " << (plainFirstMs > 0 ? firstMs / plainFirstMs : 0) << "\n";
    out() << "later showings (median of " << Rounds << ")   plain widget " << plainMs
          << " ms, keyboard from focus " << keyboardMs << " ms (worst "
          << *std::max_element(keyboard.begin(), keyboard.end()) << " ms), ratio "
          << (plainMs > 0 ? keyboardMs / plainMs : 0) << "\n";
    out() << "goal: the keyboard drawn within " << GoalMs
          << " ms of the focus: " << (std::max(firstMs, keyboardMs) <= GoalMs ? "met" : "NOT met") << "\n";
    return 0;
}
