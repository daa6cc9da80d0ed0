#pragma once

#include <QByteArray>
#include <QString>

namespace kyr {

// Names inside theme packages are 8-bit text. New packages carry UTF-8 (ASCII stays byte-identical);
// packages made elsewhere carry Windows-1252.

// Decodes a name: as UTF-8 when the bytes are valid UTF-8, else as Windows-1252.
QString decodePackageName(const QByteArray &bytes);

// Encodes a name as UTF-8.
QByteArray encodePackageName(QStringView name);

// Windows-1252 alone, both ways. Bytes without a character (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the
// C1 control of the same value; characters without a byte encode as '?'.
QString decodeWindows1252(const QByteArray &bytes);
QByteArray encodeWindows1252(QStringView text);

} // namespace kyr
