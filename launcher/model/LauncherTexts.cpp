/*
 * Builds the launcher's visible texts and the paths and shortcuts it writes. Texts come by number
 * from a caller's source, and the English table fills in any number the source lacks or returns
 * empty. freeSpaceText picks megabytes or kilobytes separately for the free and total amounts,
 * then puts the free text inside the total text.
 */
#include "launcher/model/LauncherTexts.h"

#include "common/Format.h"
#include "common/Paths.h"

namespace kyr {

namespace {

constexpr qint64 Megabyte = 1048576;
constexpr qint64 Kilobyte = 1024;

struct DefaultText
{
    int number;
    const char *text;
};

// Searched linearly by defaultLauncherText; a number missing here yields an empty string.
constexpr DefaultText DefaultTexts[] = {
    {TextDeleteFile, "Delete \"%s\"? It is moved to the trash."},
    {TextDeleteFolder, "Delete the folder \"%s\" and everything in it? It is moved to the trash."},
    {TextDeleteCaption, "Delete"},
    {TextSpacingTab, "Settings"},
    {TextFontTab, "Font"},
    {TextMenuFolder, "Menu"},
    {TextDesktopFolder, "Desktop"},
    {TextRoot, "My Device"},
    {TextColoursTab, "Colours"},
    {TextBackgroundQuestion, "Use this picture as the launcher's background?"},
    {TextBackgroundCaption, "Background Image"},
    {TextCut, "Cut"},
    {TextCopy, "Copy"},
    {TextDelete, "Delete"},
    {TextRename, "Rename"},
    {TextSendTo, "Send To"},
    {TextStartMenu, "Start Menu"},
    {TextPrograms, "Programs"},
    {TextLauncherDesktop, "Desktop"},
    {TextNewShortcut, "New Shortcut"},
    {TextNewFolder, "New Folder"},
    {TextNew, "New"},
    {TextPaste, "Paste"},
    {TextFreeMegabytes, "%.1f MB free"},
    {TextFreeKilobytes, "%d KB free"},
    {TextTotalMegabytes, "%s of %.1f MB"},
    {TextTotalKilobytes, "%s of %d KB"},
};

QString textOrDefault(const TextSource &text, int number)
{
    // An empty answer counts as missing, so a language module cannot blank out a text.
    const QString found = text ? text(number) : QString();
    return found.isEmpty() ? defaultLauncherText(number) : found;
}

} // namespace

QString defaultLauncherText(int number)
{
    for (const DefaultText &entry : DefaultTexts) {
        if (entry.number == number)
            return QString::fromUtf8(entry.text);
    }
    return {};
}

QString freeSpaceText(qint64 freeBytes, qint64 totalBytes, const TextSource &text)
{
    // Example: 3,670,016 free bytes is 3.5 MiB and goes into "%.1f MB free"; 512,000 bytes is
    // under 1 MiB and gives 500 in "%d KB free", because the integer division truncates.
    const QString free =
        freeBytes >= Megabyte
            ? formatChecked(textOrDefault(text, TextFreeMegabytes), {double(freeBytes) / double(Megabyte)})
            : formatChecked(textOrDefault(text, TextFreeKilobytes), {qint64(freeBytes / Kilobyte)});
    // The total uses its own threshold, so "500 KB free" can sit inside "%s of 3.5 MB".
    return totalBytes >= Megabyte ? formatChecked(textOrDefault(text, TextTotalMegabytes),
                                                  {free, double(totalBytes) / double(Megabyte)})
                                  : formatChecked(textOrDefault(text, TextTotalKilobytes),
                                                  {free, qint64(totalBytes / Kilobyte)});
}

Shortcut fileShortcut(const QString &path)
{
    return Shortcut{Shortcut::DesktopNumber, path, {}};
}

Shortcut folderShortcut(const QString &launcherProgram, const QString &folder)
{
    QString quoted = folder;
    // Each quote becomes three quotes before the whole folder is wrapped in quotes, so a folder
    // a"b becomes the argument "a"""b".
    quoted.replace(u'"', QStringLiteral("\"\"\""));
    return Shortcut{Shortcut::DesktopNumber, launcherProgram, u'"' + quoted + u'"'};
}

QString launcherProgramPath(const QString &dataRoot)
{
    return dataRoot + QStringLiteral("KYRLauncher.exe");
}

QString sendToFolder(const QString &dataRoot, SendTarget target)
{
    switch (target) {
    case SendTarget::StartMenu:
        return joinPath(dataRoot, {ProfileFolderName, u"Start Menu"});
    case SendTarget::Desktop:
        return joinPath(dataRoot, {ProfileFolderName, u"Desktop"});
    case SendTarget::Programs:
        return joinPath(dataRoot, {ProfileFolderName, u"Start Menu", u"Programs"});
    case SendTarget::Menu:
        return joinPath(dataRoot, {ProfileFolderName, u"Menu"});
    }
    return {};
}

QString safeFileName(const QString &name)
{
    QString safe = name;
    // The slash is the only separator replaced; NULs are dropped before trimming, so the blanks a
    // NUL hid are trimmed too.
    safe.replace(u'/', u'_');
    safe.remove(QChar(0));
    safe = safe.trimmed();
    // Checked after trimming, so " .. " is rejected as well.
    if (safe == u"." || safe == u"..")
        return {};
    return safe;
}

} // namespace kyr
