#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace kyr::test {

// A temporary data root for one test: KYR_HOME points at it and the fake log lies inside it.
class TempDataRoot
{
public:
    TempDataRoot();
    ~TempDataRoot();
    TempDataRoot(const TempDataRoot &) = delete;
    TempDataRoot &operator=(const TempDataRoot &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    // The root with a trailing "/".
    QString path() const;
    QString filePath(const QString &relative) const;

    // Writes raw bytes, creating folders; false on failure.
    bool writeBytes(const QString &relative, const QByteArray &bytes) const;
    // Writes text as UTF-16LE.
    bool writeUtf16(const QString &relative, const QString &text) const;
    QByteArray readBytes(const QString &relative) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QByteArray m_oldLog;
};

// UTF-16LE bytes of an ASCII text, for golden files written out by hand in tests.
QByteArray utf16(const char *ascii);

// The built program folder (with "/") and a program in it.
QString programFolderForTests();
QString builtProgram(const QString &name);

} // namespace kyr::test
