#include "platform/Folders.h"

#include "common/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kyr {

namespace {

bool makePrivateFolder(const QString &path)
{
    QDir dir;
    if (!QFileInfo(path).isDir() && !dir.mkpath(path))
        return false;
    return QFile::setPermissions(path,
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString environmentFolder(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString() : withTrailingSlash(QDir::cleanPath(value));
}

// Where the data root is, whether it exists or not.
QString dataRootPath()
{
    QString root = environmentFolder("KYR_HOME");
    if (root.isEmpty()) {
        QString base = environmentFolder("XDG_DATA_HOME");
        if (base.isEmpty())
            base = withTrailingSlash(QDir::homePath()) + QStringLiteral(".local/share/");
        root = base + QStringLiteral("kyr/");
    }
    return root;
}

} // namespace

QString programFolder()
{
    const QString overridden = environmentFolder("KYR_PROGRAM_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return withTrailingSlash(QCoreApplication::applicationDirPath());
}

QString dataRoot()
{
    const QString root = dataRootPath();
    if (!QFileInfo(root).isDir() && !makePrivateFolder(root))
        return {};
    return root;
}

QString existingDataRoot()
{
    const QString root = dataRootPath();
    return QFileInfo(root).isDir() ? root : QString();
}

QString tempFolder()
{
    const QString runtime = environmentFolder("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        const QString folder = runtime + QStringLiteral("kyr/");
        if (makePrivateFolder(folder))
            return folder;
    }
    const QString root = dataRoot();
    if (root.isEmpty())
        return {};
    const QString folder = root + QStringLiteral("Temp/");
    return makePrivateFolder(folder) ? folder : QString();
}

QString cacheFolder()
{
    QString folder;
    if (!environmentFolder("KYR_HOME").isEmpty()) {
        const QString root = dataRoot();
        if (root.isEmpty())
            return {};
        folder = root + QStringLiteral("Cache/");
    } else {
        QString base = environmentFolder("XDG_CACHE_HOME");
        if (base.isEmpty())
            base = withTrailingSlash(QDir::homePath()) + QStringLiteral(".cache/");
        folder = base + QStringLiteral("kyr/");
    }
    return makePrivateFolder(folder) ? folder : QString();
}

bool seedDataRoot(const QString &root, const QString &shippedData)
{
    const QDir source(shippedData);
    if (root.isEmpty() || !source.exists())
        return false;
    bool ok = true;
    QDirIterator it(shippedData, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        if (entry.isSymLink())
            continue;
        const QString target = withTrailingSlash(root) + source.relativeFilePath(entry.filePath());
        if (entry.isDir()) {
            ok = (QFileInfo(target).isDir() || QDir().mkpath(target)) && ok;
            continue;
        }
        if (QFileInfo(target).exists() || QFileInfo(target).isSymLink())
            continue;
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(entry.filePath(), target)) {
            // Programs starting side by side seed at the same time: a file another one copied first is fine.
            ok = QFileInfo::exists(target) && ok;
            continue;
        }
        // Shipped files are read-only in the program folder; the user's copies are theirs to change.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    return ok;
}

bool seedDataRoot()
{
    return seedDataRoot(dataRoot(), programFolder() + QStringLiteral("data"));
}

bool usingFakeDevice()
{
    return qEnvironmentVariable("KYR_DEVICE") == QLatin1String("fake");
}

} // namespace kyr
