#pragma once

#include "platform/MessageBus.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace kyr::utilities {

// One window of a program at a time: the first start owns org.kyr.<windowClass>; a later start asks that
// window to come forward and ends.
class SingleWindow
{
public:
    explicit SingleWindow(const QString &windowClass);
    ~SingleWindow();
    SingleWindow(const SingleWindow &) = delete;
    SingleWindow &operator=(const SingleWindow &) = delete;

    // True when another process owns the window (it has been asked to come forward).
    bool alreadyRunning() const { return m_alreadyRunning; }
    // The window to bring forward when a later start asks.
    void watch(QWidget *window) { m_window = window; }

    // The message a later start posts.
    static constexpr quint32 MessageActivate = 0x0006;

private:
    WindowEndpoint m_endpoint;
    QPointer<QWidget> m_window;
    bool m_alreadyRunning = false;
};

} // namespace kyr::utilities
