/*
 * Toggles the display, and after switching it off keeps a black frameless top window that grabs
 * keyboard and mouse until something wakes it. runDisplayOff maps the toggleDisplay outcome to an
 * exit code and runs the event loop only for Waiting. Every wake path ends in wake(), which
 * m_finished lets run once.
 */
#include "utilities/blackout/DisplayOff.h"

#include "platform/AskService.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QScreen>

namespace kyr::utilities {

Q_LOGGING_CATEGORY(lcDisplayOff, "kyr.displayoff")

namespace {

const QString Caption = QStringLiteral("Display Off Feature");
const QString NotSupported = QStringLiteral("Sorry, your device does not support DisplayOff");

} // namespace

DisplayOffStart toggleDisplay(DisplayPower &display)
{
    if (!display.supported()) {
        askService().tell(nullptr, Caption, NotSupported, AskIcon::Information);
        return DisplayOffStart::Unsupported;
    }
    // A display found off is switched on and the tool ends. A failed switch only logs a warning
    // and still reports SwitchedOn.
    if (display.isOn() == false) {
        if (!display.setOn(true))
            qCWarning(lcDisplayOff) << "the display could not be switched on";
        return DisplayOffStart::SwitchedOn;
    }
    if (!display.setOn(false)) {
        qCWarning(lcDisplayOff) << "the display could not be switched off";
        return DisplayOffStart::Failed;
    }
    return DisplayOffStart::Waiting;
}

DisplayOffWindow::DisplayOffWindow(DisplayPower &display, int timeoutMs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_display(display)
{
    setObjectName(QStringLiteral("DisplayOff"));
    setWindowTitle(QStringLiteral("Display Off"));
    setCursor(Qt::BlankCursor);
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(timeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, [this] { wake(false); });
}

DisplayOffWindow::~DisplayOffWindow()
{
    releaseKeyboard();
}

void DisplayOffWindow::start()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(screen->geometry());
    show();
    raise();
    activateWindow();
    // The wake-up tap must land here too, not on a panel that lies above the window.
    grabKeyboard();
    grabMouse();
    m_grabbed = true;
    // The time-out ends in wake(false), which leaves the display off.
    m_timeout.start();
}

void DisplayOffWindow::releaseKeyboard()
{
    // The guard keeps a second call, such as wake followed by the destructor, from releasing grabs
    // the window no longer holds.
    if (!m_grabbed)
        return;
    QWidget::releaseKeyboard();
    QWidget::releaseMouse();
    m_grabbed = false;
}

void DisplayOffWindow::wake(bool switchOn)
{
    if (m_finished)
        return;
    m_finished = true;
    m_timeout.stop();
    releaseKeyboard();
    if (switchOn && !m_display.setOn(true))
        qCWarning(lcDisplayOff) << "the display could not be switched on";
    hide();
    emit finished();
}

void DisplayOffWindow::keyPressEvent(QKeyEvent *)
{
    wake(true);
}

void DisplayOffWindow::mousePressEvent(QMouseEvent *)
{
    wake(true);
}

void DisplayOffWindow::changeEvent(QEvent *event)
{
    // m_grabbed limits this to a loss of activation after start(). After wake() the flag is clear,
    // so it cannot fire again.
    if (event->type() == QEvent::ActivationChange && m_grabbed && !isActiveWindow())
        wake(true);
    QWidget::changeEvent(event);
}

void DisplayOffWindow::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

int runDisplayOff(int argc, char **argv)
{
    QApplication app(argc, argv);
    DisplayPower &display = displayPower();
    switch (toggleDisplay(display)) {
    case DisplayOffStart::Unsupported:
    case DisplayOffStart::SwitchedOn:
        return 0;
    case DisplayOffStart::Failed:
        return 1;
    case DisplayOffStart::Waiting:
        break;
    }
    DisplayOffWindow window(display);
    // Queued, so quit is handled from the event loop after wake() has returned.
    QObject::connect(&window, &DisplayOffWindow::finished, &app, &QApplication::quit, Qt::QueuedConnection);
    window.start();
    return app.exec();
}

} // namespace kyr::utilities
