/*
 * Opens the theme a kyr command names. A folder is accepted as it stands when it holds a theme
 * definition; a file is restored as a package into a QTemporaryDir that the source owns. Every
 * failure is recorded as a ThemeProblem and leaves m_root empty, which is what isOpen tests. The
 * temporary folder is released on each failure, so isPackage holds only when a package was
 * restored to a root.
 */
#include "tools/kyr/ThemeSource.h"

#include "themes/PackageFormat.h"
#include "themes/PackageRestorer.h"
#include "themes/ThemeDefinition.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace kyr {

namespace {

// The restorer's lines that report an entry it did not restore; the others only tell its progress.
bool isRefusal(const QString &line)
{
    // restore adds its own "not a theme package" problem carrying this status line, so it is not
    // counted twice.
    if (line == restoreStatusLine(RestoreStatus::InvalidPackage))
        return false; // the status, reported below in its own words
    return line.startsWith(u"Error:") || line.startsWith(u"Skipped:") ||
           line == QLatin1String(packagetext::FolderCreationFailed);
}

} // namespace

ThemeSource::ThemeSource() = default;
ThemeSource::~ThemeSource() = default;
ThemeSource::ThemeSource(ThemeSource &&) noexcept = default;
ThemeSource &ThemeSource::operator=(ThemeSource &&) noexcept = default;

ThemeSource ThemeSource::open(const QString &argument)
{
    ThemeSource source;
    const QFileInfo info(argument);
    // A folder is tried first, then a file; anything else is reported as missing.
    if (info.isDir()) {
        if (hasThemeDefinition(info.absoluteFilePath()))
            source.m_root = QDir::cleanPath(info.absoluteFilePath());
        else
            source.m_problems.append(
                {argument, QStringLiteral("not a theme root folder: it holds no olm.def")});
    } else if (info.isFile()) {
        source.restore(info.absoluteFilePath());
    } else {
        source.m_problems.append({argument, QStringLiteral("no such theme root folder or package")});
    }
    return source;
}

void ThemeSource::restore(const QString &package)
{
    const QString name = QFileInfo(package).fileName();
    // QTemporaryDir makes a folder of a fresh name that only this user may enter.
    m_temporary = std::make_unique<QTemporaryDir>();
    if (!m_temporary->isValid()) {
        m_problems.append({name, QStringLiteral("no temporary folder to restore it in")});
        m_temporary.reset();
        return;
    }
    QList<ThemeProblem> refused;
    // The restorer reports through this callback; only refusals are kept, in the order reported,
    // and they come before any status problem below.
    const RestoreResult result = restorePackage(package, m_temporary->path(), [&](const QString &line) {
        if (isRefusal(line))
            refused.append({name, line});
    });
    m_problems += refused;
    // An empty theme root fails as well, whatever the status.
    if (result.status == RestoreStatus::InvalidPackage || result.themeRoot.isEmpty()) {
        m_problems.append(
            {name, QStringLiteral("not a theme package (%1)").arg(restoreStatusLine(result.status))});
        m_temporary.reset();
        return;
    }
    // A package can restore cleanly yet hold no theme definition; that is also a failure.
    if (!hasThemeDefinition(result.themeRoot)) {
        m_problems.append({name, QStringLiteral("the package holds no olm.def")});
        m_temporary.reset();
        return;
    }
    m_root = QDir::cleanPath(result.themeRoot);
}

} // namespace kyr
