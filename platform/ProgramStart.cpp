#include "platform/ProgramStart.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace kyr {

namespace {

Q_LOGGING_CATEGORY(lcStart, "kyr.start")

bool writeMark(const QString &path)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile mark(path);
    return mark.open(QIODevice::WriteOnly | QIODevice::NewOnly) || QFileInfo(path).isFile();
}

} // namespace

QString seededMarkPath(const QString &dataRoot)
{
    return dataRoot + QStringLiteral("Config/seeded.dat");
}

bool seedOnFirstStart(const QString &dataRoot, const QString &shippedData)
{
    if (dataRoot.isEmpty())
        return false;
    const QString mark = seededMarkPath(dataRoot);
    if (QFileInfo(mark).isFile())
        return true;
    if (!seedDataRoot(dataRoot, shippedData)) {
        qCWarning(lcStart).noquote() << "could not seed the data root" << dataRoot << "from" << shippedData;
        return false;
    }
    return writeMark(mark);
}

bool startProgram()
{
    return seedOnFirstStart(dataRoot(), programFolder() + QStringLiteral("data"));
}

} // namespace kyr
