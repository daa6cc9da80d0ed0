#include "volume/VolumeProgram.h"

#include "common/protocol/ProgramNames.h"
#include "common/protocol/TaskbarProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "library/PictureLoader.h"
#include "platform/Folders.h"
#include "platform/MessageBus.h"
#include "platform/Screen.h"
#include "volume/VolumePopup.h"
#include "volume/model/VolumeLevels.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>

namespace kyr::volume {

Q_LOGGING_CATEGORY(lcVolumeProgram, "kyr.volume")

namespace {

// The popup lies this far below the work area's top.
constexpr int GapBelowTaskbar = 3;
constexpr int BaseScreenWidth = 240;
constexpr int MaxScale = 3;
// A second start asks the open popup to come forward.
constexpr quint32 MessageActivate = 0x0006;

QString volumeClass()
{
    return QString::fromUtf16(programs::VolumeClass);
}

QImage themeBackground(const ScreenGeometry &screen)
{
    const std::optional<TaskbarTheme> theme = taskbarTheme(dataRoot(), screen.width());
    if (!theme)
        return {};
    return loadPicture(backgroundPicturePath(*theme), screen.size);
}

} // namespace

QPoint popupPosition(QSize popupSize)
{
    const ScreenGeometry screen = screenGeometry();
    const QString taskbar = QString::fromUtf16(programs::TaskbarClass);
    const qint64 left = bus::send(taskbar, MessageUser, TaskbarVolumeLeft);
    const qint64 right =
        screen.width() < left + popupSize.width() ? bus::send(taskbar, MessageUser, TaskbarVolumeRight) : 0;
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QPoint origin = primary ? primary->geometry().topLeft() : QPoint();
    return origin + QPoint(popupLeft(left, right, popupSize.width(), screen.width()),
                           screen.workTop + GapBelowTaskbar);
}

int runVolume(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(true);
    WindowEndpoint endpoint;
    VolumePopup *popup = nullptr;
    WindowHandlers handlers;
    handlers.post = [&popup](quint32 msg, qint64, qint64) {
        if (!popup)
            return;
        if (msg == MessageActivate) {
            qCDebug(lcVolumeProgram) << "a later start asks the popup to come forward";
            popup->raise();
            popup->activateWindow();
        } else if (msg == MessageClose) {
            // As when the popup loses the focus: the level is kept.
            QMetaObject::invokeMethod(popup, &VolumePopup::accept, Qt::QueuedConnection);
        }
    };
    if (endpoint.claim(volumeClass(), handlers) == WindowEndpoint::Claim::AlreadyRunning) {
        // The question after the post makes sure the message has left before this process ends.
        if (bus::post(volumeClass(), MessageActivate, 1, 0))
            bus::windowExists(volumeClass());
        return 0;
    }
    if (!seedDataRoot())
        qCWarning(lcVolumeProgram) << "the data root could not be filled completely";
    const ScreenGeometry screen = screenGeometry();
    const int scale = qBound(1, screen.width() / BaseScreenWidth, MaxScale);
    VolumePopup window(themeBackground(screen), scale);
    popup = &window;
    // A popup does not count as a last window: the program ends with it explicitly.
    QObject::connect(&window, &VolumePopup::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    window.takeCurrentLevel();
    window.move(popupPosition(window.size()));
    window.show();
    window.raise();
    window.activateWindow();
    const int code = app.exec();
    popup = nullptr;
    endpoint.release();
    return code;
}

} // namespace kyr::volume
