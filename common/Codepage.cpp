/*
 * Converts theme-package names between bytes and text. Names are written as UTF-8 and read as
 * UTF-8 first; when that fails, each byte is mapped as Windows-1252 through one small table that
 * covers only bytes 0x80 to 0x9F.
 */
#include "common/Codepage.h"

#include <QStringDecoder>

namespace kyr {

namespace {

// Characters of the bytes 0x80 to 0x9F; the others equal their Latin-1 code points.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t windows1252Char(uchar byte)
{
    // Byte 0x85 reads HighControls[5]; byte 0xE9 is outside the range and becomes U+00E9.
    return byte >= 0x80 && byte <= 0x9F ? HighControls[byte - 0x80] : char16_t(byte);
}

} // namespace

QString decodeWindows1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes)
        text += QChar(windows1252Char(uchar(byte)));
    return text;
}

QByteArray encodeWindows1252(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        char out = '?';
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out = char(u);
        } else {
            // Reverse lookup by a linear scan of all 32 entries; a character found nowhere stays
            // '?'.
            for (int i = 0; i < 32; ++i) {
                if (HighControls[i] == u)
                    out = char(0x80 + i);
            }
        }
        bytes += out;
    }
    return bytes;
}

QString decodePackageName(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // A lone byte 0xE9 is invalid UTF-8, so such a name is decoded again byte by byte.
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes);
}

QByteArray encodePackageName(QStringView name)
{
    return name.toUtf8();
}

} // namespace kyr
