// The exported C functions: thin wrappers over the library's C++ core.
#include "library/include/KYRLib.h"

#include "common/Paths.h"
#include "common/protocol/DesktopProtocol.h"
#include "library/BitmapHandle.h"
#include "library/DesktopQueries.h"
#include "library/Language.h"
#include "library/LastError.h"
#include "library/PictureLoader.h"
#include "library/directives/Directives.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstring>

// The handle a caller receives for the language module; it only points at the table that
// kyr::languageModule returns.
struct KYR_LanguageModule
{
    const kyr::LanguageTable *table;
};

namespace {

// Copies text and a terminator into a path buffer, the rest of the buffer zeroed; the length, or 0 with the
// buffer untouched when the text does not fit.
int copyPath(char16_t *buffer, const QString &text)
{
    if (!buffer || !kyr::fitsPathBuffer(text))
        return 0;
    // Zeroing all KYR_PATH_UNITS first also supplies the terminator, since memcpy copies only the
    // text's own units.
    std::fill_n(buffer, KYR_PATH_UNITS, u'\0');
    std::memcpy(buffer, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    return int(text.size());
}

// Returns 0 both when no desktop answers and when the answer does not fit.
int copyFolder(char16_t *buffer, quint32 code)
{
    const auto folder = kyr::desktopFolder(code);
    return folder ? copyPath(buffer, *folder) : 0;
}

// Each text function owns one buffer that its next call overwrites.
const char16_t *intoBuffer(char16_t (&buffer)[KYR_TEXT_UNITS], const QString &text)
{
    std::fill_n(buffer, KYR_TEXT_UNITS, u'\0');
    // Unlike copyPath, a longer text is cut to KYR_TEXT_UNITS - 1 units, which leaves the last
    // unit as the terminator.
    const qsizetype units = std::min<qsizetype>(text.size(), KYR_TEXT_UNITS - 1);
    std::memcpy(buffer, text.utf16(), size_t(units) * sizeof(char16_t));
    return buffer;
}

} // namespace

extern "C" {

KYR_WindowId KYR_WindowHandle(void)
{
    return kyr::desktopWindowId();
}

int KYR_GetKYRFolder(char16_t *buffer)
{
    return copyFolder(buffer, kyr::DesktopInstallationFolder);
}

int KYR_GetThemeFolder(char16_t *buffer)
{
    return copyFolder(buffer, kyr::DesktopThemeFolder);
}

int KYR_GetThemeRootFolder(char16_t *buffer)
{
    return copyFolder(buffer, kyr::DesktopThemeRootFolder);
}

int KYR_GetProfileFolder(char16_t *buffer)
{
    return copyPath(buffer, QString::fromUtf16(kyr::ProfileFolderName));
}

int KYR_GetTrashFolder(char16_t *buffer)
{
    return copyPath(buffer, kyr::trashFolder());
}

const KYR_LanguageModule *KYR_GetLanguageHandle(void)
{
    // One static handle serves all callers; its table is refreshed on each call, and null is
    // returned when no module is loaded.
    static KYR_LanguageModule handle{nullptr};
    handle.table = kyr::languageModule();
    return handle.table ? &handle : nullptr;
}

const char16_t *KYR_LanguageString(int number)
{
    // Each function has its own static buffer, so a caption string does not overwrite a language
    // string the caller still holds; both look up the same text numbers.
    static char16_t buffer[KYR_TEXT_UNITS];
    return intoBuffer(buffer, kyr::languageText(number));
}

const char16_t *KYR_CaptionString(int number)
{
    static char16_t buffer[KYR_TEXT_UNITS];
    return intoBuffer(buffer, kyr::languageText(number));
}

int KYR_GetLastError(char16_t *buffer, int limit)
{
    if (!buffer || limit < 1)
        return 0;
    const QString text = kyr::lastErrorText();
    // Example: limit 10 and a 25-unit message copy 9 units plus a terminator; the function returns
    // 0 whatever it copies.
    const qsizetype units = std::min<qsizetype>(text.size(), limit - 1);
    std::memcpy(buffer, text.utf16(), size_t(units) * sizeof(char16_t));
    buffer[units] = u'\0';
    return 0;
}

int KYR_ShowLastError(KYR_WindowId owner)
{
    // Only a widget application has windows to own the box (without one the words go to the log).
    const bool widgets = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    // A null owner, an owner QWidget::find does not know, or a process without widgets passes
    // nullptr.
    kyr::showLastError(owner && widgets ? QWidget::find(WId(owner)) : nullptr);
    return 0;
}

int KYR_GetVersionEx(KYR_VersionInfo *version)
{
    const kyr::DesktopVersion running = kyr::desktopVersion();
    // A null pointer is allowed; the result is 1 even without a desktop, and then the fields are
    // zeros.
    if (version) {
        version->major = running.major;
        version->minor = running.minor;
        version->build = running.build;
        version->fourth = running.fourth;
    }
    return 1;
}

KYR_Bitmap *KYR_SHLoadDIBitmap(const char16_t *path)
{
    if (!path)
        return nullptr;
    QImage image = kyr::loadPictureForScreen(QString::fromUtf16(path));
    if (image.isNull())
        return nullptr;
    // Ownership passes to the caller, who releases it with KYR_FreeBitmap.
    return new KYR_Bitmap{std::move(image)};
}

int KYR_GetBitmapInfo(const KYR_Bitmap *bitmap, KYR_BitmapInfo *info)
{
    if (!bitmap || !info)
        return 0;
    info->width = bitmap->image.width();
    info->height = bitmap->image.height();
    info->stride = int32_t(bitmap->image.bytesPerLine());
    // The pixel pointer stays valid only while the bitmap lives.
    info->pixels = bitmap->image.constBits();
    return 1;
}

void KYR_FreeBitmap(KYR_Bitmap *bitmap)
{
    delete bitmap;
}

int KYR_ExecuteDirective(const char16_t *target)
{
    // A null target gives 0; otherwise the directive's own result is returned.
    return target ? kyr::executeDirective(QString::fromUtf16(target)) : 0;
}

} // extern "C"
