#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace kyr {

// What the library asks the running desktop (its window class "KYRTop") over the bus. Every question
// answers "nothing" or 0 when no desktop runs.

bool desktopRunning();

// The desktop program answers its own questions directly instead of over the bus, so that nothing it asks
// while it works waits on its own message loop. It registers itself here for as long as it runs.
class LocalDesktop
{
public:
    virtual ~LocalDesktop() = default;
    virtual qint64 answerNumber(quint32 code) = 0;
    virtual QString answerText(quint32 code) = 0;
    // A code of the desktop's protocol with its argument, answered as a sent message is.
    virtual qint64 answerCommand(quint32 code, qint64 argument)
    {
        (void)code;
        (void)argument;
        return 0;
    }
};
// Registers the desktop of this process (nullptr when it ends); the caller keeps ownership.
void setLocalDesktop(LocalDesktop *desktop);

// One of the desktop's folder texts (installation folder, theme folder, theme root folder): nothing when the
// desktop is not running, answers nothing, or answers a path that does not fit a path buffer.
std::optional<QString> desktopFolder(quint32 code);

// The installation folder as the desktop answers it; this process's own data root when no desktop runs, so
// that files built on it are never looked up relative to the current folder.
QString installationFolder();

// The trash folder: the first line of "Config/trashfolder.pth" in the installation folder (everything up to
// the first LF, at most 259 units), else "<installation folder>User/Trash".
QString trashFolder();

struct DesktopVersion
{
    quint32 major = 0;
    quint32 minor = 0;
    quint32 build = 0;
    quint32 fourth = 0;
};

// The running desktop's version; zeros without a desktop.
DesktopVersion desktopVersion();

// Sends the desktop one code of its protocol with its argument and returns the answer; 0 when no desktop
// runs or it does not answer in time.
qint64 askDesktop(quint32 code, qint64 argument);

// The desktop's native window id; 0 without a desktop.
quint64 desktopWindowId();

} // namespace kyr
