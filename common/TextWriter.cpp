/*
 * Collects numbers and text in one string and encodes it as UTF-16LE only in bytes() or save();
 * the free functions handle a whole text file without a builder.
 */
#include "common/TextWriter.h"

#include "common/AtomicFile.h"
#include "common/Utf16Text.h"

#include <QFile>

namespace kyr {

TextWriter &TextWriter::numbers(std::initializer_list<qint64> values)
{
    // An empty list adds nothing; a space goes only between numbers, never at either end.
    bool first = true;
    for (qint64 value : values) {
        if (!first)
            m_content += u' ';
        m_content += QString::number(value);
        first = false;
    }
    return *this;
}

TextWriter &TextWriter::numberLine(std::span<const int> values)
{
    bool first = true;
    for (int value : values) {
        if (!first)
            m_content += u' ';
        m_content += QString::number(value);
        first = false;
    }
    m_content += u'\n';
    return *this;
}

TextWriter &TextWriter::numberLine(std::initializer_list<qint64> values)
{
    numbers(values);
    m_content += u'\n';
    return *this;
}

TextWriter &TextWriter::line(QStringView value)
{
    m_content += value;
    m_content += u'\n';
    return *this;
}

TextWriter &TextWriter::text(QStringView value)
{
    m_content += value;
    return *this;
}

QByteArray TextWriter::bytes() const
{
    return encodeUtf16Le(m_content);
}

bool TextWriter::save(const QString &path, QString *errorText) const
{
    return writeFileAtomically(path, bytes(), errorText);
}

bool writeTextFile(const QString &path, QStringView text, QString *errorText)
{
    return writeFileAtomically(path, encodeUtf16Le(text), errorText);
}

QString readTextFile(const QString &path, bool *exists)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    // Set from the open alone, so an unreadable file reports false too; the empty result cannot
    // tell a missing file from an empty one.
    if (exists)
        *exists = opened;
    return opened ? decodeUtf16Le(file.readAll()) : QString();
}

} // namespace kyr
