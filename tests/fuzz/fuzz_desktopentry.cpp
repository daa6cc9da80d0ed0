// Desktop entries and shortcut files come from anywhere on the machine: their readers must take any bytes.
#include "common/DesktopEntry.h"
#include "common/Shortcut.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto entry = kyr::parseDesktopEntry(QString::fromUtf8(bytes), QStringLiteral("/x.desktop"))) {
        const auto argv = kyr::execArguments(*entry, {QStringLiteral("/a"), QStringLiteral("/b")});
        if (argv && argv->isEmpty())
            __builtin_trap(); // a command is never empty
    }
    if (const auto shortcut = kyr::parseShortcut(kyr::decodeShortcutBytes(bytes))) {
        if (shortcut->target.isEmpty())
            __builtin_trap();
        // What we write reads back the same (the format has no way to quote a quote).
        const auto again = kyr::parseShortcut(shortcut->text());
        if (!shortcut->target.contains(u'"') && (!again || again->target != shortcut->target))
            __builtin_trap();
    }
    return 0;
}
