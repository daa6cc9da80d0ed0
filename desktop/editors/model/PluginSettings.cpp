/*
 * Maps plug-in names to their ".plg" files in the theme's Plugins folder, and reads, writes and
 * deletes those files. read, write and remove all go through settingsPath, so a name that is not a
 * plain file name, or a Plugins entry that is not a real folder inside the theme, stops the
 * operation before the disk is touched. pageChoices and parsePage supply and check the page
 * numbers the dialog offers.
 */
#include "desktop/editors/model/PluginSettings.h"

#include "common/NameResolver.h"
#include "common/TextWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace kyr::pluginsettings {

namespace {

const QString PluginsFolder = QStringLiteral("Plugins");

QString plainName(const QString &name)
{
    // Only a matching pair is stripped: "\"Clock\"" gives Clock, a lone quote stays as it is, and
    // "\"\"" gives an empty name that isValidItemName then judges.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        return name.mid(1, name.size() - 2);
    return name;
}

// The theme's plug-in folder as it is on disk (any case), or the name it gets when there is none yet;
// empty when the name is taken by anything but a plain folder.
QString pluginsFolder(const QString &themeFolder)
{
    QString folder = resolveCaseInsensitive(themeFolder + u'/' + PluginsFolder);
    // With nothing on disk, the default name is returned so that write can create the folder.
    if (folder.isEmpty())
        return themeFolder + u'/' + PluginsFolder;
    const QFileInfo info(folder);
    // A symlink, a file named like the folder, or a match whose parent is not the theme folder all
    // give empty, and that makes settingsPath empty.
    if (info.isSymLink() || !info.isDir() || QFileInfo(info.path()) != QFileInfo(themeFolder))
        return {};
    return folder;
}

} // namespace

QList<int> pageChoices(const QString &themeFolder)
{
    // One or two digits only: "VPage07" gives 7, while "vpage100" does not match.
    static const QRegularExpression pageFolder(QStringLiteral("^vpage([0-9]{1,2})$"),
                                               QRegularExpression::CaseInsensitiveOption);
    // The first page is always offered; because the test below needs page > FirstPage, a folder
    // with that number does not add it twice, and names that do not match (page 0) are dropped.
    QList<int> pages = {PluginFile::FirstPage};
    const QStringList names = QDir(themeFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = pageFolder.match(name);
        const int page = match.hasMatch() ? match.captured(1).toInt() : 0;
        if (page > PluginFile::FirstPage && page <= PluginFile::LastPage && !pages.contains(page))
            pages.append(page);
    }
    // The folder list is in name order, so "vpage10" would come before "vpage2"; sorting restores
    // numeric order.
    std::sort(pages.begin(), pages.end());
    return pages;
}

std::optional<int> parsePage(QStringView field)
{
    // For example, "  ALL " gives AllPages, "05" gives 5, and "1.5" or "0" give nothing.
    const QStringView trimmed = field.trimmed();
    if (trimmed.compare(u"all", Qt::CaseInsensitive) == 0)
        return PluginFile::AllPages;
    bool isNumber = false;
    const int page = trimmed.toInt(&isNumber);
    if (!isNumber || page < PluginFile::FirstPage || page > PluginFile::LastPage)
        return std::nullopt;
    return page;
}

QString settingsPath(const QString &themeFolder, const QString &name)
{
    const QString plain = plainName(name);
    // An empty theme folder would turn the path into "/Plugins/<name>.plg" at the root.
    if (themeFolder.isEmpty() || !isValidItemName(plain))
        return {};
    const QString folder = pluginsFolder(themeFolder);
    if (folder.isEmpty())
        return {};
    return folder + u'/' + plain + QStringLiteral(".plg");
}

std::optional<PluginFile> read(const QString &themeFolder, const QString &name)
{
    const QString path = settingsPath(themeFolder, name);
    if (path.isEmpty())
        return std::nullopt;
    return PluginFile::read(path);
}

bool write(const QString &themeFolder, const PluginFile &file, QString *errorText)
{
    const QString path = settingsPath(themeFolder, file.name);
    // The page is checked before anything on disk changes.
    const bool pageOk = file.page == PluginFile::AllPages ||
                        (file.page >= PluginFile::FirstPage && file.page <= PluginFile::LastPage);
    if (path.isEmpty() || !pageOk) {
        if (errorText)
            *errorText = QStringLiteral("%1: not a plug-in name that can be stored").arg(file.name);
        return false;
    }
    // The caller's file is left as it is; only the copy that is stored loses the surrounding
    // quotes.
    PluginFile stored = file;
    stored.name = plainName(file.name);
    const QString folder = QFileInfo(path).path();
    // QDir::mkpath also returns true when the folder already exists.
    if (!QDir().mkpath(folder)) {
        if (errorText)
            *errorText = QStringLiteral("%1: cannot create the folder").arg(folder);
        return false;
    }
    return writeTextFile(path, stored.text(), errorText);
}

bool remove(const QString &themeFolder, const QString &name, QString *errorText)
{
    const QString path = settingsPath(themeFolder, name);
    if (path.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("%1: not a plug-in name that can be stored").arg(name);
        return false;
    }
    QFile file(path);
    // QFile::exists follows links, so a dangling link looks absent; the symlink test makes such a
    // link removed rather than reported gone, and a truly missing file counts as success.
    if (!QFileInfo(path).isSymLink() && !file.exists())
        return true;
    if (file.remove())
        return true;
    if (errorText)
        *errorText = QStringLiteral("%1: %2").arg(path, file.errorString());
    return false;
}

} // namespace kyr::pluginsettings
