#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QSocketNotifier;

namespace kyr {

// The machine's events that the shell can attach actions to, as Linux reports them. Each source only
// listens; none changes anything. A source that is not available (no system bus, no logind) stays silent.

// The machine woke from sleep: logind's PrepareForSleep(false) on the system bus (the address in
// $DBUS_SYSTEM_BUS_ADDRESS when set).
class SleepWatch : public QObject
{
    Q_OBJECT

public:
    explicit SleepWatch(QObject *parent = nullptr);
    // False when there is no system bus to listen on.
    bool isListening() const { return m_listening; }

signals:
    void resumed();

private slots:
    void prepareForSleep(bool sleeping);

private:
    bool m_listening = false;
};

// The clock was set (not its normal running): a real-time timer that the kernel cancels when the clock
// jumps.
class ClockChangeWatch : public QObject
{
    Q_OBJECT

public:
    explicit ClockChangeWatch(QObject *parent = nullptr);
    ~ClockChangeWatch() override;
    bool isListening() const { return m_fd >= 0; }

signals:
    void clockChanged();

private:
    void arm();
    void readTimer();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

// Removable media came or went: the mount table changed and the set of mounts under /media or
// /run/media with it.
class MediaWatch : public QObject
{
    Q_OBJECT

public:
    explicit MediaWatch(QObject *parent = nullptr);
    ~MediaWatch() override;
    bool isListening() const { return m_fd >= 0; }

    // The mount points of removable media now.
    static QSet<QString> removableMounts();

signals:
    void mediaChanged();

private:
    void mountsChanged();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QSet<QString> m_mounts;
};

} // namespace kyr
