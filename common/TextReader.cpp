/*
 * Decodes a UTF-16LE file once, then hands the text out through one cursor, m_pos, that every read
 * moves forward, so numbers, lines and the rest may be mixed and each starts where the last one
 * stopped.
 */
#include "common/TextReader.h"

#include "common/Utf16Text.h"

#include <QFile>

#include <limits>

namespace kyr {

namespace {

bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f';
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

TextReader TextReader::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // exists() is set only here; a failed open returns a default reader.
    TextReader reader(decodeUtf16Le(file.readAll()));
    reader.m_exists = true;
    return reader;
}

void TextReader::skipWhiteSpace()
{
    while (m_pos < m_text.size() && isSpace(m_text.at(m_pos)))
        ++m_pos;
}

std::optional<int> TextReader::readInt()
{
    skipWhiteSpace();
    qsizetype pos = m_pos;
    bool negative = false;
    if (pos < m_text.size() && (m_text.at(pos) == u'-' || m_text.at(pos) == u'+')) {
        negative = m_text.at(pos) == u'-';
        ++pos;
    }
    if (pos >= m_text.size() || !isDigit(m_text.at(pos)))
        return std::nullopt;
    qint64 value = 0;
    // Capping at INT_MAX + 1 after each digit keeps the sum from overflowing and returns
    // "-2147483648" exactly; a positive value of that size falls to INT_MAX below.
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    for (; pos < m_text.size() && isDigit(m_text.at(pos)); ++pos) {
        value = value * 10 + (m_text.at(pos).unicode() - u'0');
        value = std::min(value, limit);
    }
    m_pos = pos;
    if (negative)
        return int(-value);
    return int(std::min<qint64>(value, std::numeric_limits<int>::max()));
}

bool TextReader::readInt(int &value)
{
    const std::optional<int> read = readInt();
    if (read)
        value = *read;
    return read.has_value();
}

std::optional<QString> TextReader::readLine(qsizetype maxUnits)
{
    if (atEnd() || maxUnits <= 0)
        return std::nullopt;
    const qsizetype lineFeed = m_text.indexOf(u'\n', m_pos);
    const qsizetype lineEnd = lineFeed < 0 ? m_text.size() : lineFeed;
    const qsizetype take = std::min(lineEnd - m_pos, maxUnits);
    QString line = m_text.mid(m_pos, take);
    m_pos += take;
    // The LF is consumed only when the line fitted: "abc\n" with maxUnits 2 reads "ab", then "c"
    // together with the LF.
    if (m_pos == lineFeed)
        ++m_pos;
    return line;
}

QString TextReader::readRest(qsizetype maxUnits)
{
    // A negative maxUnits counts as 0; the cursor reaches the end even when the text is cut, so
    // the excess is dropped.
    const qsizetype take = std::clamp<qsizetype>(m_text.size() - m_pos, 0, std::max<qsizetype>(maxUnits, 0));
    QString rest = m_text.mid(m_pos, take);
    m_pos = m_text.size();
    return rest;
}

} // namespace kyr
