// Feeds arbitrary bytes to the theme package reader and restores them into a scratch folder: the reader
// must never crash or allocate what the file does not hold, and the restore must never write beside the
// folder it was given.
#include "themes/FileTable.h"
#include "themes/PackageFormat.h"
#include "themes/PackageReader.h"
#include "themes/PackageRestorer.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr qint64 MaxContentBytes = 1 << 16;

void readEverything(kyr::PackageReader &reader)
{
    reader.forEachEntry([&](const kyr::PackageReader::Entry &entry) {
        reader.readContent(entry, MaxContentBytes);
        reader.copyContent(entry, [](const char *, qint64) { return true; });
        return true;
    });
    const auto table = reader.findLast(QByteArray(kyr::package::FileTableName));
    if (!table)
        return;
    const auto bytes = reader.readContent(*table, MaxContentBytes);
    if (!bytes)
        return;
    if (const auto parsed = kyr::parseFileTable(*bytes)) {
        kyr::safeComponents(parsed->rootName);
        for (const kyr::FileTableLine &line : parsed->lines)
            kyr::restorableName(line.name, line.folder);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir scratch;
    if (!scratch.isValid())
        std::abort();
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    kyr::PackageReader reader(&buffer);
    readEverything(reader);

    const QString destination = scratch.filePath(QStringLiteral("dest"));
    kyr::restorePackage(reader, destination, {});
    const QStringList beside =
        QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (beside != QStringList{QStringLiteral("dest")} && !beside.isEmpty())
        std::abort(); // something was written outside the destination
    QDir(destination).removeRecursively();
    return 0;
}
