// The exported folder functions: whole-tree operations, the trash, storage cards and the file test.
#include "library/include/KYRLib.h"

#include "common/Paths.h"
#include "library/DesktopQueries.h"
#include "library/LastError.h"
#include "library/fileops/FolderOperations.h"

#include <QApplication>
#include <QThread>

#include <algorithm>
#include <optional>

namespace {

// A caller's path: its text up to the terminator, which must come within a path buffer; nothing for a null
// pointer or a longer text (reading on would leave the caller's buffer).
std::optional<QString> callerPath(const char16_t *path)
{
    if (!path)
        return std::nullopt;
    const char16_t *end = std::find(path, path + KYR_PATH_UNITS, u'\0');
    if (end == path + KYR_PATH_UNITS)
        return std::nullopt;
    return QString::fromUtf16(path, end - path);
}

bool onGuiThread()
{
    const auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

// The wait cursor while a whole tree is worked on; only a GUI application has a cursor to change.
class WaitCursor
{
public:
    WaitCursor() : m_shown(onGuiThread())
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_shown;
};

// A copy that failed is shown as the system's error, over the window the user is working in.
void showCopyFailure(const QString &errorText)
{
    kyr::setLastError(errorText);
    QWidget *owner = qobject_cast<QApplication *>(QCoreApplication::instance()) && onGuiThread()
                         ? QApplication::activeWindow()
                         : nullptr;
    kyr::showLastError(owner);
}

template <typename Operation>
int onePath(const char16_t *path, Operation operation)
{
    const std::optional<QString> text = callerPath(path);
    return text ? operation(*text) : 0;
}

template <typename Operation>
int twoPaths(const char16_t *source, const char16_t *destination, Operation operation)
{
    const std::optional<QString> from = callerPath(source);
    const std::optional<QString> to = callerPath(destination);
    if (!from || !to)
        return 0;
    const WaitCursor waiting;
    return operation(*from, *to, showCopyFailure);
}

} // namespace

extern "C" {

int KYR_DeleteFolder(const char16_t *folder)
{
    return onePath(folder, [](const QString &path) {
        const WaitCursor waiting;
        return kyr::deleteFolder(path);
    });
}

int KYR_EmptyFolder(const char16_t *folder)
{
    return onePath(folder, [](const QString &path) {
        const WaitCursor waiting;
        return kyr::emptyFolder(path);
    });
}

int KYR_MoveFolder(const char16_t *source, const char16_t *destination)
{
    return twoPaths(source, destination, kyr::moveFolder);
}

int KYR_CopyFolder(const char16_t *source, const char16_t *destination)
{
    return twoPaths(source, destination, kyr::copyFolder);
}

int KYR_IsStorageCard(const char16_t *path)
{
    return onePath(path, kyr::isStorageCard);
}

int KYR_IsTrashEmpty(void)
{
    return kyr::isTrashEmpty(kyr::trashFolder());
}

int KYR_DoesFileExist(const char16_t *path)
{
    return onePath(path, kyr::doesFileExist);
}

} // extern "C"
