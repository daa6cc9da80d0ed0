#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <vector>

namespace kyr {

// What a panel learns from the window manager on X11 (EWMH): the active window changed
// (_NET_ACTIVE_WINDOW on the root), the active window's title changed (its _NET_WM_NAME or WM_NAME), and a
// window came up (_NET_CLIENT_LIST grew). Only property changes wake it: nothing is polled. Without an X11
// connection (offscreen, Wayland) it never signals.
class X11WindowEvents : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit X11WindowEvents(QObject *parent = nullptr);
    ~X11WindowEvents() override;

    // The active window's id, 0 when there is none or no window manager says.
    quint32 activeWindow() const { return m_active; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void activeWindowChanged();
    void activeTitleChanged();
    void windowAdded();

private:
    void readActiveWindow();
    void readClientList(bool signalNew);
    void watch(quint32 window);
    void unwatch();

    void *m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_activeAtom = 0;
    quint32 m_clientListAtom = 0;
    quint32 m_nameAtom = 0;
    quint32 m_active = 0;
    quint32 m_watchedMask = 0; // the active window's event mask (for this client) before it was watched
    std::vector<quint32> m_clients;
};

} // namespace kyr
