#pragma once

#include <QString>

#include <initializer_list>
#include <span>

namespace kyr {

// Builds a system text file the way the formatted C writers of the formats do ("%d %d\n", "%s"):
// numbers in signed decimal separated by single spaces, LF line ends, no byte-order mark. Nothing is
// written until save(), which replaces the file atomically.
class TextWriter
{
public:
    // Numbers separated by single spaces, then a LF: "1 2 3\n".
    TextWriter &numberLine(std::initializer_list<qint64> numbers);
    TextWriter &numberLine(std::span<const int> numbers);
    // Numbers separated by single spaces, no line end.
    TextWriter &numbers(std::initializer_list<qint64> numbers);
    // Text then a LF.
    TextWriter &line(QStringView text);
    // Text as it stands, no line end.
    TextWriter &text(QStringView text);

    const QString &content() const { return m_content; }
    QByteArray bytes() const;

    // Writes the file as UTF-16LE, atomically; false when it could not be written.
    [[nodiscard]] bool save(const QString &path, QString *errorText = nullptr) const;

private:
    QString m_content;
};

// Writes text as a whole UTF-16LE file, atomically.
[[nodiscard]] bool writeTextFile(const QString &path, QStringView text, QString *errorText = nullptr);

// Reads a whole UTF-16LE file; nothing when it cannot be opened.
QString readTextFile(const QString &path, bool *exists = nullptr);

} // namespace kyr
