/*
 * Reads a language module and hands out its numbered texts. languageModule finds the installation
 * folder and reads the chosen name from Config/language.dat through languageName. It builds the
 * file's path with languageFilePath and parses the file with LanguageTable::parse. The table is
 * kept in a function-local static until the process ends. After a failed load, no new attempt is
 * made until five seconds have passed.
 */
#include "library/Language.h"

#include "common/Paths.h"
#include "common/TextWriter.h"
#include "library/DesktopQueries.h"

#include <QElapsedTimer>
#include <QFile>

#include <memory>

namespace kyr {

namespace {

constexpr qsizetype MaxLanguageName = 64;

// A backslash as the last character is kept as it is. An unknown escape keeps both characters, so
// "a\qb" stays "a\qb", while "a\tb" becomes a, tab, b.
QString unescape(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            result += c;
            continue;
        }
        const QChar next = text[++i];
        if (next == u'n')
            result += u'\n';
        else if (next == u't')
            result += u'\t';
        else if (next == u'\\')
            result += u'\\';
        else
            result += QStringView(text).mid(i - 1, 2);
    }
    return result;
}

bool isPlainName(QStringView name)
{
    if (name.isEmpty() || name.size() > MaxLanguageName)
        return false;
    for (QChar c : name) {
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_')
            return false;
    }
    return true;
}

constexpr qint64 LoadRetryMs = 5000;

std::unique_ptr<LanguageTable> &loadedModule()
{
    static std::unique_ptr<LanguageTable> module;
    return module;
}

} // namespace

LanguageTable LanguageTable::parse(const QByteArray &utf8)
{
    LanguageTable table;
    const QString text = QString::fromUtf8(utf8);
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype tab = line.indexOf(u'\t');
        // A line with no tab gives -1, and a line that starts with a tab has no number before it,
        // so both are skipped.
        if (tab <= 0)
            continue;
        bool ok = false;
        const int number = line.left(tab).toInt(&ok);
        if (!ok)
            continue;
        // insert replaces an earlier text for the same number, so the last line given for a number
        // wins.
        table.m_texts.insert(number, unescape(line.mid(tab + 1)));
    }
    return table;
}

std::optional<LanguageTable> LanguageTable::load(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}

QString languageName(const QString &installationFolder)
{
    bool exists = false;
    const QString content = readTextFile(installationFolder + QStringLiteral("Config/language.dat"), &exists);
    if (!exists)
        return QStringLiteral("English");
    const QString trimmed = content.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && !trimmed.at(end).isSpace())
        ++end;
    // The first word is cut to MaxPath - 1 units. isPlainName still refuses anything over 64
    // units, which yields an empty name.
    const QString word = trimmed.left(std::min<qsizetype>(end, MaxPath - 1));
    return isPlainName(word) ? word : QString();
}

QString languageFilePath(const QString &installationFolder, const QString &name)
{
    if (name.isEmpty())
        return {};
    return installationFolder + QStringLiteral("Language/") + name + QStringLiteral(".lang");
}

const LanguageTable *languageModule()
{
    std::unique_ptr<LanguageTable> &module = loadedModule();
    // Finding the folder may ask the desktop over the bus: after a failure the next texts do not ask again
    // at once, and a file that appears later is still found.
    static QElapsedTimer sinceFailure;
    // sinceFailure stays invalid until the first failure, so the first call always tries. Once a
    // table is loaded, the timer is never looked at again.
    if (!module && (!sinceFailure.isValid() || sinceFailure.hasExpired(LoadRetryMs))) {
        const QString folder = installationFolder();
        // An empty name gives an empty path, which load refuses, so a bad or empty language.dat
        // also starts the retry timer.
        if (auto table = LanguageTable::load(languageFilePath(folder, languageName(folder))))
            module = std::make_unique<LanguageTable>(std::move(*table));
        else
            sinceFailure.start();
    }
    return module.get();
}

QString languageText(int number)
{
    const LanguageTable *module = languageModule();
    return module ? module->text(number) : QString();
}

} // namespace kyr
