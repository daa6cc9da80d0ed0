/*
 * Offers two ways to pick a file into a UTF-16 path buffer: loading the chooser library for one
 * call and calling its C export, or showing Qt's non-native open dialog. Both read a terminated
 * start text from the buffer and leave it untouched unless a choice is returned, which is written
 * back terminated.
 */
#include "filebrowser/FileBrowserClient.h"

#include "common/Paths.h"
#include "filebrowser/OpenFileFilter.h"
#include "filebrowser/include/kyr_filebrowser.h"
#include "platform/AskService.h"
#include "platform/Folders.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>

#include <algorithm>
#include <array>

namespace kyr {

namespace {

const QString LibraryFile = QStringLiteral("libkyr.so");
constexpr char ExportName[] = "pGetOpenFileName";

// QString::utf16 data is terminated, so it passes as a C string.
const char16_t *terminated(const QString &text)
{
    return reinterpret_cast<const char16_t *>(text.utf16());
}

// The buffer must hold text.size() + 1 units; callers check this first with fitsPathBuffer or
// against units.
void copyToBuffer(const QString &text, char16_t *buffer)
{
    std::copy_n(terminated(text), text.size(), buffer);
    buffer[text.size()] = u'\0';
}

Q_LOGGING_CATEGORY(lcFileBrowser, "kyr.filebrowser")

} // namespace

bool chooseWithFileBrowser(QWidget *owner, QString &path, const QString &filter, const QString &title)
{
    QLibrary library(programFolder() + LibraryFile);
    if (!library.load()) {
        qCWarning(lcFileBrowser, "the file browser cannot be loaded: %s",
                  qUtf8Printable(library.errorString()));
        return false;
    }
    // Null when the export is missing; the call is then skipped and false is returned.
    const auto choose = reinterpret_cast<KyrGetOpenFileNameFunction>(library.resolve(ExportName));
    // Zeroed, so a start that does not fit leaves an empty terminated text.
    std::array<char16_t, MaxPath> buffer{};
    // A start that does not fit is no start: the chooser opens at the root instead.
    if (fitsPathBuffer(path))
        copyToBuffer(path, buffer.data());
    const int chosen =
        choose ? choose(nullptr, owner, buffer.data(), terminated(filter), terminated(title)) : 0;
    // Safe to unload before reading the result, since the buffer belongs to this frame.
    library.unload();
    if (chosen != 1)
        return false;
    // Forces a terminator in the last unit so fromUtf16 cannot read past the buffer.
    buffer.back() = u'\0';
    path = QString::fromUtf16(buffer.data());
    return true;
}

bool standardOpenFileDialog(QWidget *owner, char16_t *path, int units, const QString &filter,
                            const QString &title)
{
    // Fewer than two units leaves no room for one character and its terminator.
    if (!path || units < 2 || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const char16_t *end = std::find(path, path + units, u'\0');
    // A buffer without a terminator gives no start.
    const QString start = end == path + units ? QString() : QString::fromUtf16(path, end - path);

    QFileDialog dialog(owner, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = filebrowser::qtNameFilters(filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    const QFileInfo startInfo(start);
    if (!start.isEmpty()) {
        // A file or a missing path opens its containing folder.
        dialog.setDirectory(startInfo.isDir() ? start : startInfo.absolutePath());
        if (startInfo.isFile())
            dialog.selectFile(start);
    }

    // Repeats after a path that is too long: with 260 units, a 260-unit path is refused as longer
    // than 259 characters and the dialog reopens.
    while (dialog.exec() == QDialog::Accepted) {
        const QString chosen = dialog.selectedFiles().value(0);
        if (chosen.isEmpty())
            return false;
        if (chosen.size() < units) {
            copyToBuffer(chosen, path);
            return true;
        }
        askService().tell(owner, dialog.windowTitle(),
                          QStringLiteral("The path of this file is longer than %1 characters. Choose a file "
                                         "with a shorter path.")
                              .arg(units - 1),
                          AskIcon::Warning);
    }
    return false;
}

} // namespace kyr
