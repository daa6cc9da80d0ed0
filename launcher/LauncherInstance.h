#pragma once

#include "platform/MessageBus.h"

#include <QObject>
#include <QString>

#include <functional>

namespace kyr {

// The launcher's window class: the bus name org.kyr.KYRNav is held by the one running launcher.
inline constexpr char16_t LauncherWindowClass[] = u"KYRNav";
// Beside the window interface, the running launcher answers OpenFolder(s) at this path, so that a second
// start hands its folder over instead of opening a second launcher.
inline constexpr char LauncherObjectPath[] = "/launcher";
inline constexpr char LauncherInterface[] = "org.kyr.Launcher";
// Text(code) of the window interface: the folder the launcher shows.
inline constexpr quint32 LauncherCurrentFolderText = 40001;

// The single launcher of a session.
class LauncherInstance : public QObject
{
    Q_OBJECT

public:
    explicit LauncherInstance(QObject *parent = nullptr);
    ~LauncherInstance() override;

    // Takes the launcher's name. openFolder is called with the folder of every later start (empty when
    // it had none), close when another program asks the launcher to end, currentFolder to answer
    // LauncherCurrentFolderText.
    [[nodiscard]] WindowEndpoint::Claim claim(std::function<void(const QString &)> openFolder,
                                              std::function<void()> close,
                                              std::function<QString()> currentFolder = {});

    // Hands folder to the running launcher; false when none answers.
    static bool forward(const QString &folder, int timeoutMs = bus::DefaultTimeoutMs);

    void openFolder(const QString &folder);

private:
    WindowEndpoint m_endpoint;
    QObject *m_object = nullptr;
    std::function<void(const QString &)> m_openFolder;
};

} // namespace kyr
