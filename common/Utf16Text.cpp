/*
 * Converts between QString and UTF-16LE bytes one 16-bit unit at a time, little-endian whatever
 * the host order, so surrogate pairs pass through unchanged.
 */
#include "common/Utf16Text.h"

#include <QtEndian>

namespace kyr {

QByteArray encodeUtf16Le(QStringView text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    char *out = bytes.data();
    for (QChar c : text) {
        qToLittleEndian<quint16>(c.unicode(), out);
        out += 2;
    }
    return bytes;
}

QString decodeUtf16Le(const QByteArray &bytes)
{
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    const char *in = bytes.constData();
    for (qsizetype i = 0; i < units; ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(in + 2 * i));
    return text;
}

} // namespace kyr
