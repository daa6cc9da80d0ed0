#pragma once

#include <QObject>

class QSocketNotifier;

namespace kyr {

// True when the machine has a network address: an interface that is up and running, not the loopback,
// with an IPv4 or IPv6 address. Only asks the kernel (no name lookup), so it never blocks.
bool networkConnected();

// Tells when networkConnected() may have changed: the kernel's link and address notifications (netlink),
// so nothing is polled and an idle machine never wakes the watcher. Without netlink it never signals.
class NetworkWatch : public QObject
{
    Q_OBJECT

public:
    explicit NetworkWatch(QObject *parent = nullptr);
    ~NetworkWatch() override;

    bool watching() const { return m_socket >= 0; }

signals:
    void changed(bool connected);

private:
    void readNotifications();

    int m_socket = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace kyr
