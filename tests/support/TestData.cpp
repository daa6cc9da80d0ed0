/*
 * Gives each test a throwaway data root. The constructor points KYR_HOME and KYR_FAKE_LOG into a
 * QTemporaryDir, and the destructor puts back the values it read first. Helpers write and read
 * files by paths relative to that root, and find built programs through KYR_PROGRAM_DIR.
 */
#include "tests/support/TestData.h"

#include "common/Utf16Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kyr::test {

TempDataRoot::TempDataRoot() : m_oldHome(qgetenv("KYR_HOME")), m_oldLog(qgetenv("KYR_FAKE_LOG"))
{
    qputenv("KYR_HOME", m_dir.path().toLocal8Bit());
    qputenv("KYR_FAKE_LOG", (m_dir.path() + QStringLiteral("/fake-calls.log")).toLocal8Bit());
}

TempDataRoot::~TempDataRoot()
{
    qputenv("KYR_HOME", m_oldHome);
    qputenv("KYR_FAKE_LOG", m_oldLog);
}

QString TempDataRoot::path() const
{
    return m_dir.path() + u'/';
}

QString TempDataRoot::filePath(const QString &relative) const
{
    return path() + relative;
}

bool TempDataRoot::writeBytes(const QString &relative, const QByteArray &bytes) const
{
    const QString target = filePath(relative);
    QDir().mkpath(QFileInfo(target).path());
    QFile file(target);
    // False when the file cannot be opened or fewer bytes were written than given. Parent folders
    // are made first, so a relative path such as "a/b/c.action" works on an empty root.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool TempDataRoot::writeUtf16(const QString &relative, const QString &text) const
{
    return writeBytes(relative, encodeUtf16Le(text));
}

QByteArray TempDataRoot::readBytes(const QString &relative) const
{
    QFile file(filePath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray utf16(const char *ascii)
{
    return encodeUtf16Le(QString::fromLatin1(ascii));
}

QString programFolderForTests()
{
    // When the variable is unset this yields "/", so builtProgram("x") gives "/x".
    QString folder = qEnvironmentVariable("KYR_PROGRAM_DIR");
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString builtProgram(const QString &name)
{
    return programFolderForTests() + name;
}

} // namespace kyr::test
