/*
 * Builds package bytes by hand and captures folder trees, so the package tests can compare what
 * they restore. An entry is the marker byte 0xE9, a one-byte name length, the name, a
 * little-endian 32-bit content size and the content. packageBytes appends the table as the last
 * entry, then a trailer made of the 32-bit total of all entry bytes and a closing 0xE9.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QtEndian>

// Packages written out by hand, and folder snapshots to compare them by.
namespace kyr::test {

inline QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

inline QByteArray entry(const QByteArray &name, const QByteArray &content)
{
    // The name length takes one byte, so only names up to 255 bytes are encoded whole.
    return QByteArray(1, char(0xE9)) + char(name.size()) + name + le32(quint32(content.size())) + content;
}

inline QByteArray table(const QByteArray &root, const QList<QByteArray> &lines)
{
    // Every line ends in a newline, so an empty list gives only the root line after 0x7F.
    QByteArray bytes = '\x7f' + root + '\n';
    for (const QByteArray &line : lines)
        bytes += line + '\n';
    return bytes;
}

// Entries, the table entry and the trailer.
inline QByteArray packageBytes(const QByteArray &entries, const QByteArray &fileTable)
{
    const QByteArray all = entries + entry("filetable.tbl", fileTable);
    // The total leaves out the five trailer bytes: entries of 9 and 7 bytes plus a 29-byte table
    // entry give 45.
    return all + le32(quint32(all.size())) + char(0xE9);
}

// Every file and folder below a folder (links not followed) with the content of the files.
inline QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString relative = QDir(folder).relativeFilePath(info.filePath());
        if (info.isSymLink()) {
            files.insert(relative, "-> " + info.symLinkTarget().toUtf8());
        } else if (info.isDir()) {
            // Folder keys end in a slash and hold no content, so an empty folder still shows up
            // and differs from an empty file.
            files.insert(relative + u'/', QByteArray());
        } else {
            QFile file(info.filePath());
            files.insert(relative, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
        }
    }
    return files;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace kyr::test
