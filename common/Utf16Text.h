#pragma once

#include <QByteArray>
#include <QString>

namespace kyr {

// The system's text files are UTF-16LE without a byte-order mark, lines ending in a single LF.

// Encodes text as UTF-16LE bytes, two bytes a unit, no byte-order mark.
QByteArray encodeUtf16Le(QStringView text);

// Decodes UTF-16LE bytes; a trailing odd byte (a file cut in the middle of a unit) is dropped.
QString decodeUtf16Le(const QByteArray &bytes);

} // namespace kyr
