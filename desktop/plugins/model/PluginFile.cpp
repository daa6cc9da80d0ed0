/*
 * Reads and writes theme plug-in files. parseReader takes the name line, five integers and
 * whatever text remains, clamps the colours and the top, and rejects an empty name or a page that
 * isValidPage refuses. read and parse differ only in whether they feed it a file or a string. text
 * gives the three lines back, and write stores them at the path pluginFilePath builds, which is
 * empty for any name isValidItemName refuses.
 */
#include "desktop/plugins/model/PluginFile.h"

#include "common/TextReader.h"
#include "common/TextWriter.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kyr {

namespace {

constexpr int MaxColor = 255;
constexpr int FieldCount = 5;

bool isValidPage(int page)
{
    return page == PluginFile::AllPages || (page >= PluginFile::FirstPage && page <= PluginFile::LastPage);
}

std::optional<PluginFile> parseReader(TextReader &reader)
{
    std::optional<QString> name = reader.readLine(PluginFile::MaxNameUnits);
    if (!name)
        return std::nullopt;
    // A trailing carriage return is dropped, so a file with CRLF line ends gives the same name as
    // one with LF.
    if (name->endsWith(u'\r'))
        name->chop(1);
    int numbers[FieldCount] = {};
    // If any of the five numbers is missing, the whole file is rejected, not only that field.
    for (int &number : numbers) {
        const std::optional<int> value = reader.readInt();
        if (!value)
            return std::nullopt;
        number = *value;
    }
    PluginFile file;
    file.name = *name;
    // Red is clamped unless it is exactly -1: -5 becomes 0 and 300 becomes 255.
    file.red = numbers[0] == -1 ? -1 : std::clamp(numbers[0], 0, MaxColor);
    file.green = std::clamp(numbers[1], 0, MaxColor);
    file.blue = std::clamp(numbers[2], 0, MaxColor);
    // The page is not clamped but checked later: 0 or 100 rejects the file, 999 is kept.
    file.page = numbers[3];
    file.top = std::clamp(numbers[4], 0, PluginFile::MaxTop);
    // The line end after the numbers belongs to line 2; the rest is the reserved line.
    QString rest = reader.readRest(PluginFile::MaxRestUnits);
    if (rest.startsWith(u'\n'))
        rest.remove(0, 1);
    file.reserved = rest;
    if (file.name.isEmpty() || !isValidPage(file.page))
        return std::nullopt;
    return file;
}

} // namespace

std::optional<PluginFile> PluginFile::read(const QString &path)
{
    TextReader reader = TextReader::fromFile(path);
    if (!reader.exists())
        return std::nullopt;
    return parseReader(reader);
}

std::optional<PluginFile> PluginFile::parse(const QString &text)
{
    TextReader reader(text);
    return parseReader(reader);
}

QString PluginFile::text() const
{
    TextWriter writer;
    // The third line is always written as "None", whatever the reserved field holds.
    writer.line(name).numberLine({red, green, blue, page, top}).text(QStringLiteral("None"));
    return writer.content();
}

bool PluginFile::write(const QString &themeFolder) const
{
    const QString path = pluginFilePath(themeFolder, name);
    if (path.isEmpty() || !isValidPage(page))
        return false;
    // The folder's creation is not checked; the write's own result is what is returned.
    QDir().mkpath(QFileInfo(path).path());
    return writeTextFile(path, text());
}

bool isValidItemName(QStringView name)
{
    // The length is counted in UTF-16 units of the view.
    if (name.isEmpty() || name.size() > MaxItemNameLength || name == u"." || name == u"..")
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c == u'/' || c == u'\\' || c == u'\0';
    });
}

QString pluginFilePath(const QString &themeFolder, QStringView name)
{
    if (!isValidItemName(name))
        return {};
    // For example, "/t" and "Clock" give "/t/Plugins/Clock.plg".
    return themeFolder + QStringLiteral("/Plugins/") + name.toString() + QStringLiteral(".plg");
}

} // namespace kyr
