#pragma once

#include <QString>

#include <optional>

namespace kyr {

// Reads a UTF-16LE system text file with the rules every format of the system shares:
//  - numbers are signed decimals separated by white space; reading one skips the white space before it
//    and stops right after its last digit, so the line end that follows is not consumed;
//  - a line is read up to its LF, at most a given number of units;
//  - the rest of a file is read up to its end, at most a given number of units, line ends included;
//  - a missing file reads as empty, and a read past the end fails, so callers keep their defaults.
// The reader never fails as a whole: every read says whether it found something.
class TextReader
{
public:
    TextReader() = default;
    explicit TextReader(QString text) : m_text(std::move(text)) {}

    // Reads the whole file; a missing or unreadable file gives an empty reader with exists() false.
    static TextReader fromFile(const QString &path);

    bool exists() const { return m_exists; }
    bool atEnd() const { return m_pos >= m_text.size(); }
    qsizetype position() const { return m_pos; }

    // The next number, or nothing (and nothing consumed but leading white space) when no number follows.
    // A value beyond the 32-bit range saturates.
    std::optional<int> readInt();

    // Reads a number into value when one follows; leaves value alone otherwise.
    bool readInt(int &value);

    // Reads up to and including the next LF; returns the text without the LF. At most maxUnits units are
    // taken: a longer line is cut and the rest of it stays for the next read, as a C line reader does.
    // Returns nothing at the end of the file.
    std::optional<QString> readLine(qsizetype maxUnits);

    // Everything that remains, cut to at most maxUnits units. Line ends stay part of the text.
    QString readRest(qsizetype maxUnits);

private:
    void skipWhiteSpace();

    QString m_text;
    qsizetype m_pos = 0;
    bool m_exists = false;
};

} // namespace kyr
