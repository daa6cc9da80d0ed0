#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace kyr {

// A language module: the numbered user-interface texts of one language, read from a UTF-8 file
// "Language/<name>.lang" in the installation folder. Each line is "number<TAB>text"; in the text "\n",
// "\t" and "\\" stand for a line feed, a tab and a backslash. Lines that do not start with a number and a
// tab (comments, blank lines) are skipped; a number given twice keeps its last text.
class LanguageTable
{
public:
    static LanguageTable parse(const QByteArray &utf8);
    // Nothing when the file cannot be read.
    static std::optional<LanguageTable> load(const QString &path);

    // The text of a number; empty when the module has none.
    QString text(int number) const { return m_texts.value(number); }
    qsizetype size() const { return m_texts.size(); }

private:
    QHash<int, QString> m_texts;
};

// The language chosen in "Config/language.dat" of the installation folder: the first word of the file
// (UTF-16LE); "English" when the file is missing. A word that is not a plain name (letters, digits, "-" and
// "_") names no module and gives an empty name, like an empty file.
QString languageName(const QString &installationFolder);

// "<installation folder>Language/<name>.lang"; empty for an empty name.
QString languageFilePath(const QString &installationFolder, const QString &name);

// The language module of this process: loaded on first use from the installation folder of the running
// desktop (library/DesktopQueries.h) and kept until the process ends. While none could be loaded, every call
// tries again. Null when it cannot be loaded.
const LanguageTable *languageModule();

// Text number n of the process's language module; empty when there is no module or no such text.
QString languageText(int number);

} // namespace kyr
