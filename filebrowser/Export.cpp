// The library's one export: the C entry to the chooser.
#include "filebrowser/include/kyr_filebrowser.h"

#include "common/Paths.h"
#include "filebrowser/Chooser.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

static_assert(KYR_FILEBROWSER_PATH_UNITS == kyr::MaxPath);

// The terminated text of a path buffer; nothing when the buffer holds no terminator.
std::optional<QString> bufferText(const char16_t *path)
{
    const char16_t *end = std::find(path, path + kyr::MaxPath, u'\0');
    if (end == path + kyr::MaxPath)
        return std::nullopt;
    return QString::fromUtf16(path, end - path);
}

QString callerText(const char16_t *text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// The owner only when it is one of this application's live widgets.
QWidget *liveWidget(void *owner)
{
    if (!owner || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    const QWidgetList widgets = QApplication::allWidgets();
    const auto found = std::find(widgets.cbegin(), widgets.cend(), static_cast<QWidget *>(owner));
    return found == widgets.cend() ? nullptr : *found;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int
pGetOpenFileName(void *, void *owner, char16_t *path, const char16_t *filter, const char16_t *title)
{
    if (!path)
        return 0;
    const QString start = bufferText(path).value_or(QString());
    const std::optional<QString> chosen =
        kyr::filebrowser::runChooser(liveWidget(owner), start, callerText(filter), callerText(title));
    if (!chosen || chosen->isEmpty() || !kyr::fitsPathBuffer(*chosen))
        return 0;
    std::copy_n(reinterpret_cast<const char16_t *>(chosen->utf16()), chosen->size(), path);
    path[chosen->size()] = u'\0';
    return 1;
}
