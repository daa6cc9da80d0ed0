#pragma once

#include "themes/ThemeSwitch.h"

class QWidget;

namespace kyr {

// The running shell over the session bus: the desktop is the window class "KYRTop", the taskbar
// "KYRTaskbar"; the desktop is started as "<data root>KYR.exe" through the launcher, and the user is told
// through the message service. The launcher and Settings hand this to switchTheme() and restartShell().
class BusShellControl : public ShellControl
{
public:
    explicit BusShellControl(QWidget *owner = nullptr) : m_owner(owner) {}

    bool desktopRunning() override;
    bool taskbarRunning() override;
    void closeDesktop() override;
    void closeTaskbar() override;
    bool waitUntilShellGone(int timeoutMs) override;
    bool startDesktop(const QStringList &arguments) override;
    void tell(const QString &text) override;

private:
    QWidget *m_owner;
};

} // namespace kyr
