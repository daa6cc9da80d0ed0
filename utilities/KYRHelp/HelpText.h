#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kyr::utilities {

// Help files are plain 8-bit text. Ours are UTF-8; older ones were written in Windows-1252.
// Decodes: a byte-order mark says UTF-8 or UTF-16LE; otherwise UTF-8 when the bytes are valid UTF-8,
// else Windows-1252. CR LF and lone CR line ends become LF.
QString decodeHelpText(const QByteArray &bytes);

// Files larger than this are not help texts: they are refused rather than read.
inline constexpr qint64 MaxHelpFileBytes = 4 * 1024 * 1024;

// Reads and decodes a help file; nothing when it is missing, unreadable, a folder or too large.
std::optional<QString> readHelpText(const QString &path);

} // namespace kyr::utilities
