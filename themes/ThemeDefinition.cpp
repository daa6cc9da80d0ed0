#include "themes/ThemeDefinition.h"

#include "common/NameResolver.h"
#include "common/Paths.h"
#include "common/TextReader.h"
#include "common/TextWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kyr {

namespace {

constexpr qsizetype MaxLineUnits = MaxPath - 1;

QString definitionPath(const QString &themeRoot)
{
    return joinPath(themeRoot, {ThemeDefinitionFileName});
}

// The definition to read: "olm.def" itself, else a name that equals it ignoring case, as every other
// theme file is found.
QString existingDefinitionPath(const QString &themeRoot)
{
    const QString exact = definitionPath(themeRoot);
    const QString found = resolveCaseInsensitive(exact);
    return found.isEmpty() ? exact : found;
}

// The name of a path as the file system spells it, or nothing when it does not exist.
std::optional<QFileInfo> lookUp(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QString found = resolveCaseInsensitive(QDir::cleanPath(path));
    if (found.isEmpty())
        return std::nullopt;
    return QFileInfo(found);
}

} // namespace

std::optional<ThemeDefinition> parseThemeDefinition(const QString &text)
{
    if (!text.contains(u'\n'))
        return std::nullopt;
    TextReader reader(text);
    ThemeDefinition definition;
    // A line 1 longer than the buffer is cut there, and its rest is read as the start of line 2.
    definition.taskbarImage = reader.readLine(MaxLineUnits).value_or(QString());
    definition.desktopImage = reader.readRest(MaxLineUnits);
    return definition;
}

QString formatThemeDefinition(const ThemeDefinition &definition)
{
    return definition.taskbarImage + u'\n' + definition.desktopImage;
}

std::optional<ThemeDefinition> readThemeDefinition(const QString &themeRoot)
{
    bool exists = false;
    const QString text = readTextFile(existingDefinitionPath(themeRoot), &exists);
    if (!exists)
        return std::nullopt;
    return parseThemeDefinition(text);
}

bool hasThemeDefinition(const QString &folder)
{
    QFile definition(existingDefinitionPath(folder));
    return definition.open(QIODevice::ReadOnly);
}

bool writeThemeDefinition(const QString &themeRoot, const ThemeDefinition &definition)
{
    return writeTextFile(definitionPath(themeRoot), formatThemeDefinition(definition));
}

bool isThemeFileName(const QString &name)
{
    if (name == u"." || name == u"..")
        return false;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c.isNull())
            return false;
    }
    return true;
}

std::optional<QString> writeThemeDefinitionForImages(const QString &desktopImage, const QString &taskbarImage)
{
    const std::optional<QFileInfo> desktop = lookUp(desktopImage);
    if (!desktop)
        return std::nullopt;
    const QString themeRoot = desktop->isDir() ? desktop->filePath() : desktop->path();

    ThemeDefinition definition;
    definition.desktopImage = desktop->fileName();
    if (taskbarImage.isEmpty() || taskbarImage == TaskbarDisabled) {
        definition.taskbarImage = QString::fromUtf16(TaskbarDisabled);
    } else if (const std::optional<QFileInfo> taskbar = lookUp(taskbarImage)) {
        // Only the name is kept: a picture from elsewhere is recorded as if it lay in this theme.
        definition.taskbarImage = taskbar->fileName();
    }
    if (!writeThemeDefinition(themeRoot, definition))
        return std::nullopt;
    return themeRoot;
}

} // namespace kyr
