/*
 * Routes the library's questions to the desktop. When the desktop program has registered itself in
 * this process, a question goes straight to its LocalDesktop object; otherwise it is sent over the
 * message bus to the desktop's window class. The registration is one process-wide pointer, set and
 * cleared by setLocalDesktop. Folder answers must fit a path buffer, and the installation folder
 * falls back to this process's data root.
 */
#include "library/DesktopQueries.h"

#include "common/Paths.h"
#include "common/TextReader.h"
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "platform/Folders.h"
#include "platform/MessageBus.h"

namespace kyr {

namespace {

const QString &desktopClass()
{
    static const QString name = QString::fromUtf16(DesktopWindowClass);
    return name;
}

LocalDesktop *&localDesktop()
{
    static LocalDesktop *desktop = nullptr;
    return desktop;
}

qint64 askNumber(quint32 code)
{
    if (LocalDesktop *local = localDesktop())
        return local->answerNumber(code);
    return bus::send(desktopClass(), MessageUser, code, 0);
}

QString askText(quint32 code)
{
    if (LocalDesktop *local = localDesktop())
        return local->answerText(code);
    return bus::text(desktopClass(), code);
}

} // namespace

void setLocalDesktop(LocalDesktop *desktop)
{
    localDesktop() = desktop;
}

bool desktopRunning()
{
    return localDesktop() || bus::windowExists(desktopClass());
}

std::optional<QString> desktopFolder(quint32 code)
{
    const QString folder = askText(code);
    if (folder.isEmpty() || !fitsPathBuffer(folder))
        return std::nullopt;
    return folder;
}

QString installationFolder()
{
    if (const auto folder = desktopFolder(DesktopInstallationFolder))
        return *folder;
    return dataRoot();
}

QString trashFolder()
{
    const QString folder = installationFolder();
    TextReader reader = TextReader::fromFile(folder + QStringLiteral("Config/trashfolder.pth"));
    // An existing file decides even when its line cannot be read; the result is then empty instead
    // of the default trash folder.
    if (reader.exists()) {
        // Only the LF ends the line: a CR before it stays part of the path, as the file says.
        if (const auto line = reader.readLine(MaxPath - 1))
            return *line;
        return {};
    }
    return joinPath(folder, {ProfileFolderName, u"Trash"});
}

DesktopVersion desktopVersion()
{
    // Checked first, so no desktop means no four bus sends; each answer is cut to 32 bits.
    if (!desktopRunning())
        return {};
    return {quint32(askNumber(DesktopVersionMajor)), quint32(askNumber(DesktopVersionMinor)),
            quint32(askNumber(DesktopVersionBuild)), quint32(askNumber(DesktopVersionFourth))};
}

qint64 askDesktop(quint32 code, qint64 argument)
{
    if (LocalDesktop *local = localDesktop())
        return local->answerCommand(code, argument);
    return bus::send(desktopClass(), MessageUser, code, argument);
}

quint64 desktopWindowId()
{
    return quint64(askNumber(DesktopGetWindowId));
}

} // namespace kyr
