/*
 * Sends the map request again for a shown window that the server still reports unmapped, on a
 * timer that starts at 1 s and doubles. MapCheck is a QObject child of the window that both
 * filters the window's events and owns the timer. The first exposure or the last check ends it: it
 * removes the filter and deletes itself later. Its object name marks the window as watched, so
 * mapAgainIfDropped never adds a second watcher.
 */
#include "platform/X11MapCheck.h"
#include "platform/X11Connection.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace kyr {

namespace {

Q_LOGGING_CATEGORY(lcMapCheck, "kyr.windows")

constexpr int FirstCheckMs = 1000;
constexpr int LastCheckMs = 8000;
const char *const WatchName = "kyr-map-check";

// False when the attributes request fails, so a window already destroyed is never mapped again.
bool unmapped(xcb_connection_t *connection, xcb_window_t window)
{
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    return attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED;
}

// Lives as a child of the window it watches; ends itself at the first exposure or after the last check.
class MapCheck : public QObject
{
public:
    MapCheck(QWindow *window, xcb_connection_t *connection)
        : QObject(window), m_window(window), m_connection(connection)
    {
        setObjectName(QLatin1String(WatchName));
        window->installEventFilter(this);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &MapCheck::check);
        m_timer.start(FirstCheckMs);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed())
            finish();
        // Returns false so the window still receives every event, the exposure included.
        return false;
    }

private:
    void check()
    {
        if (m_window->isExposed())
            return finish();
        const auto id = static_cast<xcb_window_t>(m_window->winId());
        if (m_window->isVisible() && unmapped(m_connection, id)) {
            qCInfo(lcMapCheck) << "window" << m_window->title() << "is still not mapped: asking again";
            xcb_map_window(m_connection, id);
            xcb_flush(m_connection);
        }
        // Intervals of 1000, 2000, 4000 and 8000 ms put the checks at 1, 3, 7 and 15 s. After the
        // fourth check the next interval, 16000, exceeds LastCheckMs and the watch ends.
        const int next = m_timer.interval() * 2;
        if (next > LastCheckMs)
            return finish();
        m_timer.start(next);
    }

    void finish()
    {
        m_timer.stop();
        m_window->removeEventFilter(this);
        deleteLater();
    }

    QWindow *m_window;
    xcb_connection_t *m_connection;
    QTimer m_timer;
};

} // namespace

void mapAgainIfDropped(QWindow *window)
{
    xcb_connection_t *connection = qtX11Connection();
    if (!connection || !window ||
        window->findChild<QObject *>(QLatin1String(WatchName), Qt::FindDirectChildrenOnly))
        return;
    new MapCheck(window, connection);
}

} // namespace kyr
