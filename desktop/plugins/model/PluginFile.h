#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kyr {

// A theme's "Plugins/<name>.plg": it shows the registered item <name> on a page. UTF-16LE, no byte-order
// mark:
//   line 1  the item name, case-sensitive
//   line 2  red green blue page top   (red -1: the page's text colour; page 1-99, or 999 on every page)
//   line 3  "None" (reserved)
// It never names a library: themes arrive in packages from anyone.
struct PluginFile
{
    static constexpr int AllPages = 999;
    static constexpr int FirstPage = 1;
    static constexpr int LastPage = 99;
    static constexpr int MaxTop = 32767;
    static constexpr qsizetype MaxNameUnits = 260;
    static constexpr qsizetype MaxRestUnits = 260;

    QString name;
    int red = -1;
    int green = 0;
    int blue = 0;
    int page = FirstPage;
    int top = 0;
    QString reserved = QStringLiteral("None");

    bool usesPageColor() const { return red == -1; }
    bool showsOn(int shownPage) const { return page == AllPages || page == shownPage; }

    // Nothing when the file is missing, has no name or no five numbers, or names a page outside 1-99 and
    // 999. Colours are clamped to 0-255 (red -1 stays), the top to 0-MaxTop.
    static std::optional<PluginFile> read(const QString &path);
    static std::optional<PluginFile> parse(const QString &text);
    QString text() const;
    // Atomic; false when the name is not a valid item name or the file cannot be written.
    [[nodiscard]] bool write(const QString &themeFolder) const;
};

// Whether name can be an item's name (and so a file name): 1-32 characters, no control characters, no
// path separators, not "." or "..".
constexpr qsizetype MaxItemNameLength = 32;
bool isValidItemName(QStringView name);

// "<themeFolder>/Plugins/<name>.plg", or empty for an invalid name.
QString pluginFilePath(const QString &themeFolder, QStringView name);

} // namespace kyr
