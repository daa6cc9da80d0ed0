// The store of decoded pictures: what it gives back, when it refuses to (any change to the file), what it
// leaves out when it writes, and that no damaged store file can hurt the reader.
#include "desktop/render/PictureStore.h"
#include "library/PictureLoader.h"
#include "platform/Folders.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDateTime>
#include <QDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

using namespace kyr;

namespace {

const QSize ScreenSize(240, 320);
// The bytes of a store's list of the files its pictures depend on when none does.
constexpr qsizetype EmptyDependencies = 8;

// A picture with alpha, colour and the transparent colour, so that a mix-up of formats or lines shows.
QImage testPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 7 % 256, y * 13 % 256, (x + y) % 256, (x * y) % 256));
    }
    image.setPixel(0, 0, TransparentColor);
    return image;
}

// A decoding time at which every file written so far counts as settled.
qint64 settledTime(const FileStamp &stamp)
{
    return std::max(stamp.changedNs, stamp.modifiedNs) + 2 * PictureStore::SettledNs;
}

// A data root with picture files and the store file in its cache folder.
class Fixture
{
public:
    Fixture() : m_storeFile(cacheFolder() + QStringLiteral("pictures")) {}

    QString storeFile() const { return m_storeFile; }
    QString path(const QString &name) const { return m_root.filePath(name); }

    void writePicture(const QString &name, const QImage &image) const
    {
        QVERIFY(image.save(path(name), "PNG"));
    }
    // Decodes a picture as the desktop does and keeps it as settled.
    QImage keepDecoded(PictureStore &store, const QString &name, QSize maxSize = ScreenSize) const
    {
        const FileStamp stamp = FileStamp::of(path(name));
        const QImage image = loadPicture(path(name), maxSize);
        store.keep(path(name), maxSize, stamp, settledTime(stamp), image);
        return image;
    }
    // One picture, kept and saved.
    QImage saveOne(const QString &name = QStringLiteral("a.png")) const
    {
        writePicture(name, testPicture(40, 30));
        PictureStore store(m_storeFile);
        const QImage image = keepDecoded(store, name);
        [&] { QVERIFY(store.save()); }();
        return image;
    }
    void writeStoreFile(const QByteArray &bytes) const
    {
        QFile file(m_storeFile);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    QByteArray readStoreFile() const
    {
        QFile file(m_storeFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    test::TempDataRoot m_root;
    QString m_storeFile;
};

qsizetype padded(qsizetype length)
{
    return (length + 7) / 8 * 8;
}

// A store file with the files pictures depend on listed once (the current version) rewritten as version 3
// wrote it, each picture's files in full; offset is where that list begins.
QByteArray withDependencyListsOfVersion3(const QByteArray &bytes, qsizetype offset)
{
    const auto number = [&](qsizetype at) {
        quint32 value = 0;
        std::memcpy(&value, bytes.constData() + at, sizeof value);
        return value;
    };
    const auto bytesOf = [](quint32 value) {
        return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
    };
    constexpr qsizetype RecordBytes = 48;
    constexpr qsizetype PathLengthOffset = 40;
    const quint32 entries = number(offset);
    const quint32 fileCount = number(offset + 4);
    qsizetype at = offset + 8;
    QList<QByteArray> files;
    for (quint32 i = 0; i < fileCount; ++i) {
        const qsizetype length = RecordBytes + padded(number(at + PathLengthOffset));
        files.append(bytes.mid(at, length));
        at += length;
    }
    QByteArray result = bytes.left(offset);
    const quint32 version = 3;
    std::memcpy(result.data() + 8, &version, sizeof version);
    result += bytesOf(entries) + bytesOf(0);
    for (quint32 i = 0; i < entries; ++i) {
        const quint32 count = number(at + 4);
        result += bytes.mid(at, 8);
        at += 8;
        for (quint32 j = 0; j < count; ++j)
            result += files.at(number(at + 4 * j));
        at += padded(4 * qsizetype(count));
    }
    return result + bytes.mid(at);
}

// Sets a file's modification time, which also moves its change time to now.
bool setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

// Sets a file's modification time to the nanosecond (QDateTime keeps only milliseconds).
bool setModifiedNs(const QString &path, qint64 ns)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(ns / 1000000000), long(ns % 1000000000)}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

} // namespace

class TestPictureStore : public QObject
{
    Q_OBJECT

private slots:
    void cacheFolderLiesInTheDataRoot()
    {
        test::TempDataRoot root;
        const QString folder = cacheFolder();
        QCOMPARE(folder, root.path() + QStringLiteral("Cache/"));
        struct stat info
        {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_mode & 07777, 0700u);
    }

    void storedPicturesComeBackEqual()
    {
        Fixture fixture;
        fixture.writePicture(QStringLiteral("large.png"), testPicture(600, 500));
        QImage opaque = testPicture(17, 9).convertToFormat(QImage::Format_RGB32);
        fixture.writePicture(QStringLiteral("opaque.png"), opaque);
        QImage large;
        QImage whole;
        {
            PictureStore store(fixture.storeFile());
            QCOMPARE(store.storedCount(), 0);
            large = fixture.keepDecoded(store, QStringLiteral("large.png"));
            whole = fixture.keepDecoded(store, QStringLiteral("opaque.png"), QSize());
            QVERIFY(store.save());
        }
        QCOMPARE(large.size(), QSize(240, 200));
        QCOMPARE(large.format(), QImage::Format_ARGB32_Premultiplied);
        QImage found;
        QImage foundWhole;
        {
            PictureStore store(fixture.storeFile());
            QCOMPARE(store.storedCount(), 2);
            const QString largePath = fixture.path(QStringLiteral("large.png"));
            const QString opaquePath = fixture.path(QStringLiteral("opaque.png"));
            found = store.find(largePath, ScreenSize, FileStamp::of(largePath));
            foundWhole = store.find(opaquePath, QSize(), FileStamp::of(opaquePath));
        }
        // The store is gone: the pictures must own their pixels.
        QCOMPARE(found, large);
        QCOMPARE(foundWhole, whole);
    }

    // A mapped picture reads the store file's pixels: it equals the copy, outlives the store and the
    // replacement of its file, and a change to it leaves the file alone.
    void mappedPicturesOutliveTheStoreAndItsFile()
    {
        Fixture fixture;
        const QImage decoded = fixture.saveOne();
        const QString path = fixture.path(QStringLiteral("a.png"));
        QImage mapped;
        {
            PictureStore store(fixture.storeFile());
            mapped = store.findMapped(path, ScreenSize, FileStamp::of(path));
            QVERIFY(store.findMapped(path, ScreenSize, FileStamp::of(path), 1).isNull());
            QVERIFY(store.findMapped(path, QSize(1, 1), FileStamp::of(path)).isNull());
        }
        QCOMPARE(mapped, decoded);
        {
            PictureStore store(fixture.storeFile());
            QVERIFY(store.save()); // nothing kept: the file is replaced by an empty store
        }
        QCOMPARE(PictureStore(fixture.storeFile()).storedCount(), 0);
        QCOMPARE(mapped, decoded);

        const QImage copy = mapped;
        mapped.setPixel(3, 4, qRgba(1, 2, 3, 255));
        QCOMPARE(mapped.pixel(3, 4), qRgba(1, 2, 3, 255));
        QCOMPARE(copy, decoded);
    }

    // Pages let go come back from the file as they were, also once the store file was replaced; an image of
    // the process's own memory (a copy, or one changed since) is never let go, which would lose its pixels.
    void releasedPagesComeBackFromTheFile()
    {
        Fixture fixture;
        const QImage decoded = fixture.saveOne();
        const QString path = fixture.path(QStringLiteral("a.png"));
        QImage mapped = PictureStore(fixture.storeFile()).findMapped(path, ScreenSize, FileStamp::of(path));
        QVERIFY(PictureStore::releasePages(mapped));
        QCOMPARE(mapped, decoded);
        QVERIFY(PictureStore(fixture.storeFile()).save());
        QVERIFY(PictureStore::releasePages(mapped));
        QCOMPARE(mapped, decoded);

        QVERIFY(!PictureStore::releasePages(decoded.copy()));
        QVERIFY(!PictureStore::releasePages(QImage()));
        mapped.setPixel(1, 1, qRgba(9, 8, 7, 255));
        QVERIFY(!PictureStore::releasePages(mapped));
        QCOMPARE(mapped.pixel(1, 1), qRgba(9, 8, 7, 255));
    }

    void changedFilesAreNotGiven_data()
    {
        QTest::addColumn<QString>("change");
        for (const char *change :
             {"other size limit", "other variant", "other path", "rewritten larger",
              "rewritten, same size and time", "permissions changed", "replaced by rename", "deleted",
              "stamp: modified", "stamp: changed", "stamp: size", "stamp: inode", "stamp: device"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }
    void changedFilesAreNotGiven()
    {
        QFETCH(QString, change);
        Fixture fixture;
        fixture.saveOne();
        QString path = fixture.path(QStringLiteral("a.png"));
        QSize maxSize = ScreenSize;
        quint32 variant = 0;
        QVERIFY(!PictureStore(fixture.storeFile()).find(path, maxSize, FileStamp::of(path)).isNull());

        const QByteArray bytes = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        FileStamp stamp = FileStamp::of(path);
        // Past the file system's clock tick, so that a change moves the change time.
        QThread::msleep(20);
        if (change == QLatin1String("other size limit")) {
            maxSize = QSize(120, 160);
        } else if (change == QLatin1String("other variant")) {
            variant = 1;
        } else if (change == QLatin1String("other path")) {
            QVERIFY(QFile::copy(path, fixture.path(QStringLiteral("b.png"))));
            path = fixture.path(QStringLiteral("b.png"));
        } else if (change == QLatin1String("rewritten larger")) {
            fixture.writePicture(QStringLiteral("a.png"), testPicture(41, 30));
        } else if (change == QLatin1String("rewritten, same size and time")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QCOMPARE(file.write(bytes), bytes.size()); // same bytes: only the change time moves
            file.close();
            QVERIFY(setModifiedNs(path, stamp.modifiedNs));
            QCOMPARE(FileStamp::of(path).modifiedNs, stamp.modifiedNs);
        } else if (change == QLatin1String("permissions changed")) {
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        } else if (change == QLatin1String("replaced by rename")) {
            const QString other = fixture.path(QStringLiteral("new.png"));
            QFile file(other);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
            file.close();
            QVERIFY(setModifiedNs(other, stamp.modifiedNs));
            QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
        } else if (change == QLatin1String("deleted")) {
            QVERIFY(QFile::remove(path));
        }
        if (change.startsWith(QLatin1String("stamp: "))) {
            if (change.endsWith(QLatin1String("modified")))
                ++stamp.modifiedNs;
            else if (change.endsWith(QLatin1String("changed")))
                ++stamp.changedNs;
            else if (change.endsWith(QLatin1String("size")))
                ++stamp.size;
            else if (change.endsWith(QLatin1String("inode")))
                ++stamp.inode;
            else
                ++stamp.device;
        } else {
            stamp = FileStamp::of(path);
        }
        QVERIFY(PictureStore(fixture.storeFile()).find(path, maxSize, stamp, variant).isNull());
    }

    // What a caller made of a picture is kept beside the picture itself, and each comes back only for its
    // own variant.
    void variantsAreKeptApart()
    {
        Fixture fixture;
        fixture.writePicture(QStringLiteral("a.png"), testPicture(40, 30));
        const QString path = fixture.path(QStringLiteral("a.png"));
        const FileStamp stamp = FileStamp::of(path);
        QImage made = testPicture(40, 30).convertToFormat(QImage::Format_RGB32);
        made.invertPixels();
        QImage decoded;
        {
            PictureStore store(fixture.storeFile());
            decoded = fixture.keepDecoded(store, QStringLiteral("a.png"));
            store.keep(path, ScreenSize, stamp, settledTime(stamp), made, 7);
            QVERIFY(store.save());
        }
        PictureStore store(fixture.storeFile());
        QCOMPARE(store.storedCount(), 2);
        QCOMPARE(store.find(path, ScreenSize, stamp), decoded);
        QCOMPARE(store.find(path, ScreenSize, stamp, 7), made);
        QVERIFY(store.find(path, ScreenSize, stamp, 8).isNull());
        // Keeping one of them drops the other from the file.
        QVERIFY(store.keepStored(path, ScreenSize, 7));
        QVERIFY(!store.keepStored(path, ScreenSize, 8));
        QVERIFY(store.save());
        PictureStore kept(fixture.storeFile());
        QCOMPARE(kept.storedCount(), 1);
        QCOMPARE(kept.find(path, ScreenSize, stamp, 7), made);
    }

    // Files of the first version, which had no variants, are still read; a variant in such a file means
    // the file is damaged.
    void filesOfTheFirstVersionAreRead_data()
    {
        QTest::addColumn<quint32>("version");
        QTest::addColumn<quint32>("variant");
        QTest::addColumn<int>("expected");
        QTest::newRow("version 1") << 1u << 0u << 1;
        QTest::newRow("version 1 with a variant") << 1u << 5u << 0;
        QTest::newRow("version 2 with a variant") << 2u << 5u << 1;
        QTest::newRow("version 3 with a variant") << 3u << 5u << 1;
        QTest::newRow("version 4 with a variant") << 4u << 5u << 1;
    }
    void filesOfTheFirstVersionAreRead()
    {
        QFETCH(quint32, version);
        QFETCH(quint32, variant);
        QFETCH(int, expected);
        Fixture fixture;
        const QImage image = fixture.saveOne();
        QByteArray bytes = fixture.readStoreFile();
        constexpr qsizetype VersionOffset = 8;
        constexpr qsizetype VariantOffset = 24 + 76;
        std::memcpy(bytes.data() + VersionOffset, &version, sizeof version);
        std::memcpy(bytes.data() + VariantOffset, &variant, sizeof variant);
        if (version < 3)
            bytes.chop(EmptyDependencies); // the list of the files pictures depend on came with version 3
        fixture.writeStoreFile(bytes);

        const QString path = fixture.path(QStringLiteral("a.png"));
        PictureStore store(fixture.storeFile());
        QCOMPARE(store.storedCount(), expected);
        const QImage found = store.find(path, ScreenSize, FileStamp::of(path), variant);
        QCOMPARE(found, expected ? image : QImage());
    }

    void unsettledOrChangedEntriesAreNotWritten_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<int>("expected");
        QTest::newRow("settled") << QStringLiteral("settled") << 1;
        QTest::newRow("changed 0.5 s before decoding") << QStringLiteral("recent change") << 0;
        QTest::newRow("modified in the future") << QStringLiteral("future") << 0;
        QTest::newRow("rewritten after decoding") << QStringLiteral("rewritten") << 0;
        QTest::newRow("deleted after decoding") << QStringLiteral("deleted") << 0;
    }
    void unsettledOrChangedEntriesAreNotWritten()
    {
        QFETCH(QString, case_);
        QFETCH(int, expected);
        Fixture fixture;
        const QString path = fixture.path(QStringLiteral("a.png"));
        fixture.writePicture(QStringLiteral("a.png"), testPicture(40, 30));
        if (case_ == QLatin1String("future"))
            QVERIFY(setModified(path, QDateTime::currentDateTime().addSecs(60)));
        const FileStamp stamp = FileStamp::of(path);
        qint64 decodedAt = stamp.changedNs + 2 * PictureStore::SettledNs;
        if (case_ == QLatin1String("recent change"))
            decodedAt = stamp.changedNs + PictureStore::SettledNs / 2;
        PictureStore store(fixture.storeFile());
        store.keep(path, ScreenSize, stamp, decodedAt, loadPicture(path, ScreenSize));
        if (case_ == QLatin1String("rewritten"))
            fixture.writePicture(QStringLiteral("a.png"), testPicture(41, 30));
        if (case_ == QLatin1String("deleted"))
            QVERIFY(QFile::remove(path));
        QVERIFY(store.save());
        QCOMPARE(PictureStore(fixture.storeFile()).storedCount(), expected);
    }

    void unchangedStoreIsNotRewritten()
    {
        Fixture fixture;
        fixture.writePicture(QStringLiteral("a.png"), testPicture(40, 30));
        fixture.writePicture(QStringLiteral("b.png"), testPicture(8, 8));
        {
            PictureStore store(fixture.storeFile());
            fixture.keepDecoded(store, QStringLiteral("a.png"));
            fixture.keepDecoded(store, QStringLiteral("b.png"));
            QVERIFY(store.save());
        }
        const FileStamp written = FileStamp::of(fixture.storeFile());
        {
            PictureStore store(fixture.storeFile());
            QCOMPARE(store.storedCount(), 2);
            QVERIFY(store.keepStored(fixture.path(QStringLiteral("a.png")), ScreenSize));
            QVERIFY(store.keepStored(fixture.path(QStringLiteral("b.png")), ScreenSize));
            QVERIFY(!store.keepStored(fixture.path(QStringLiteral("b.png")), QSize(1, 1)));
            QVERIFY(store.save());
        }
        QCOMPARE(FileStamp::of(fixture.storeFile()), written);

        // Keeping only part of it writes the rest, from the old file's bytes.
        const QString path = fixture.path(QStringLiteral("b.png"));
        const QImage expected = loadPicture(path, ScreenSize);
        {
            PictureStore store(fixture.storeFile());
            QVERIFY(store.keepStored(path, ScreenSize));
            QVERIFY(store.save());
        }
        QVERIFY(FileStamp::of(fixture.storeFile()) != written);
        PictureStore store(fixture.storeFile());
        QCOMPARE(store.storedCount(), 1);
        QCOMPARE(store.find(path, ScreenSize, FileStamp::of(path)), expected);
    }

    void storeIsBounded()
    {
        Fixture fixture;
        fixture.writePicture(QStringLiteral("a.png"), testPicture(2, 2));
        const QString path = fixture.path(QStringLiteral("a.png"));
        const FileStamp stamp = FileStamp::of(path);
        {
            // Five pictures of 16 MiB each (sharing their pixels in memory): four fit.
            PictureStore store(fixture.storeFile());
            QImage large(2048, 2048, QImage::Format_ARGB32_Premultiplied);
            large.fill(Qt::red);
            for (int i = 0; i < 5; ++i)
                store.keep(path, QSize(i, i), stamp, settledTime(stamp), large);
            QVERIFY(store.save());
            QCOMPARE(PictureStore(fixture.storeFile()).storedCount(), 4);
        }
        PictureStore store(fixture.storeFile());
        const QImage small = testPicture(1, 1).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; i <= PictureStore::MaxEntries; ++i)
            store.keep(path, QSize(i, i), stamp, settledTime(stamp), small);
        QVERIFY(store.save());
        QCOMPARE(PictureStore(fixture.storeFile()).storedCount(), PictureStore::MaxEntries);
    }

    void damagedStoreFilesGiveAnEmptyStore_data()
    {
        // The layout of a store of one picture 40x30 whose path is P bytes long.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<qsizetype>("offset");
        QTest::addColumn<quint32>("value");
        const auto row = [](const char *name, const char *damage, qsizetype offset = 0, quint32 value = 0) {
            QTest::newRow(name) << QString::fromLatin1(damage) << offset << value;
        };
        row("empty", "truncate", 0);
        row("cut in the header", "truncate", 10);
        row("header only", "truncate", 24);
        row("cut in the record", "truncate", 24 + 40);
        row("cut in the path", "truncate", 104 + 3);
        row("cut in the pixels", "truncate", -100);
        row("last byte missing", "truncate", -1);
        row("trailing bytes", "append");
        row("wrong magic", "set", 0, 0x41414141);
        row("other version", "set", 8, 5);
        row("other byte order", "set", 12, 0x04030201);
        row("huge count", "set", 16, 0xffffffff);
        row("two entries counted", "set", 16, 2);
        row("width zero", "set", 80, 0);
        row("huge width", "set", 80, 0x7fffffff);
        row("huge height", "set", 84, 0x40000000);
        row("bytes per line not width * 4", "set", 88, 41 * 4);
        row("8-bit format", "set", 92, QImage::Format_Indexed8);
        row("unknown format", "set", 92, 0xffff);
        row("huge path length", "set", 96, 0xffffffff);
        row("path length past the end", "set", 96, 0x7ffffff0);
        row("no path", "set", 96, 0);
        row("negative file size", "set", 44, 0x80000000);
        row("cut in the list of dependencies", "truncate", -4);
        row("dependencies of an entry not there", "set", -8, 1);
        row("file counted but not listed", "set", -4, 1);
    }
    void damagedStoreFilesGiveAnEmptyStore()
    {
        QFETCH(QString, damage);
        QFETCH(qsizetype, offset);
        QFETCH(quint32, value);
        Fixture fixture;
        fixture.saveOne();
        QByteArray bytes = fixture.readStoreFile();
        QCOMPARE(bytes.size(), 104 + 8 * ((fixture.path(QStringLiteral("a.png")).toUtf8().size() + 7) / 8) +
                                   40 * 30 * 4 + EmptyDependencies);
        if (damage == QLatin1String("truncate"))
            bytes.truncate(offset >= 0 ? offset : bytes.size() + offset);
        else if (damage == QLatin1String("append"))
            bytes.append(8, '\0');
        else
            std::memcpy(bytes.data() + (offset >= 0 ? offset : bytes.size() + offset), &value, sizeof value);
        fixture.writeStoreFile(bytes);

        const QString path = fixture.path(QStringLiteral("a.png"));
        PictureStore store(fixture.storeFile());
        QCOMPARE(store.storedCount(), 0);
        QVERIFY(store.find(path, ScreenSize, FileStamp::of(path)).isNull());
        // The damaged file is replaced even when nothing is kept.
        QVERIFY(store.save());
        QCOMPARE(fixture.readStoreFile().size(), 24 + EmptyDependencies);
    }

    // A picture made from several files comes back only while each of them is as it was; a missing one
    // that appears counts as a change too.
    // Also in files of version 3, which listed each picture's files in full.
    void dependentPicturesNeedTheirFilesUnchanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("version3");
        for (const bool version3 : {false, true}) {
            const auto row = [version3](const char *name, const char *change, bool found) {
                QTest::addRow("%s%s", name, version3 ? " (version 3)" : "")
                    << QString::fromLatin1(change) << found << version3;
            };
            row("none", "none", true);
            row("dependency rewritten", "rewritten", false);
            row("dependency removed", "removed", false);
            row("missing dependency appears", "appears", false);
            row("own file appears", "own", false);
        }
    }
    void dependentPicturesNeedTheirFilesUnchanged()
    {
        QFETCH(QString, change);
        QFETCH(bool, found);
        QFETCH(bool, version3);
        Fixture fixture;
        fixture.writePicture(QStringLiteral("part.png"), testPicture(4, 4));
        const QString part = fixture.path(QStringLiteral("part.png"));
        const QString absent = fixture.path(QStringLiteral("absent.png"));
        const QString own = fixture.path(QStringLiteral("icon-of-a-program"));
        const FileStamp partStamp = FileStamp::of(part);
        const QImage image = testPicture(8, 8).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // A caption beside it: the file lists the pictures' files first, then the captions.
        fixture.writePicture(QStringLiteral("fonts.conf"), testPicture(1, 1));
        const QString fonts = fixture.path(QStringLiteral("fonts.conf"));
        const PictureStore::Caption caption{image, QSize(6, 5), QPoint(1, 2)};
        {
            PictureStore store(fixture.storeFile());
            store.keepDependent(own, QSize(8, 8), FileStamp::of(own), settledTime(partStamp), image, 7, [=] {
                return QStringList{part, absent};
            });
            store.keepCaption("caption", caption, {fonts});
            store.setCaptionFonts({fonts}, wallClockNs() + 2 * PictureStore::SettledNs);
            QVERIFY(store.save());
        }
        if (version3) {
            const qsizetype dependencies = 24 + 80 + padded(own.toUtf8().size()) + 8 * 8 * 4;
            fixture.writeStoreFile(withDependencyListsOfVersion3(fixture.readStoreFile(), dependencies));
        }
        if (change == u"rewritten")
            fixture.writePicture(QStringLiteral("part.png"), testPicture(5, 4));
        else if (change == u"removed")
            QVERIFY(QFile::remove(part));
        else if (change == u"appears")
            fixture.writePicture(QStringLiteral("absent.png"), testPicture(4, 4));
        else if (change == u"own")
            fixture.writePicture(QStringLiteral("icon-of-a-program"), testPicture(4, 4));

        PictureStore store(fixture.storeFile());
        QCOMPARE(store.storedDependentCount(), 1);
        const QImage stored = store.findDependent(own, QSize(8, 8), FileStamp::of(own), 7);
        QCOMPARE(stored, found ? image : QImage());
        const std::optional<PictureStore::Caption> storedCaption = store.findCaption("caption");
        QVERIFY(storedCaption);
        QCOMPARE(storedCaption->image, caption.image);
        QCOMPARE(storedCaption->offset, caption.offset);
    }

    // Pictures that depend on the same files list them once; a change to a file only some of them depend on
    // has those drawn again and leaves the others, also when the store is written again after that start.
    void sharedDependenciesServeNoStalePicture_data()
    {
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QList<bool>>("found"); // of the pictures a, b and c
        QTest::addColumn<bool>("ahead");        // the files are checked on a worker
        for (const bool ahead : {false, true}) {
            const auto row = [ahead](const char *name, const char *changed, const QList<bool> &found) {
                QTest::addRow("%s%s", name, ahead ? " (checked ahead)" : "")
                    << QString::fromLatin1(changed) << found << ahead;
            };
            row("nothing", "", {true, true, true});
            row("a file of one picture", "a-part.png", {false, true, true});
            row("a file of two pictures", "ab-part.png", {false, false, true});
            row("a file of all", "common.png", {false, false, false});
        }
    }
    void sharedDependenciesServeNoStalePicture()
    {
        QFETCH(QString, changed);
        QFETCH(QList<bool>, found);
        QFETCH(bool, ahead);
        Fixture fixture;
        for (const char *name : {"common.png", "a-part.png", "ab-part.png", "b-part.png"})
            fixture.writePicture(QString::fromLatin1(name), testPicture(4, 4));
        const auto files = [&](std::initializer_list<const char *> names) {
            QStringList paths;
            for (const char *name : names)
                paths.append(fixture.path(QString::fromLatin1(name)));
            return paths;
        };
        const QList<QStringList> dependencies{files({"common.png", "a-part.png", "ab-part.png"}),
                                              files({"ab-part.png", "common.png", "b-part.png"}),
                                              files({"common.png"})};
        const qint64 settled = settledTime(FileStamp::of(fixture.path(QStringLiteral("b-part.png"))));
        QList<QImage> images;
        QStringList owns;
        {
            PictureStore store(fixture.storeFile());
            for (int i = 0; i < 3; ++i) {
                owns.append(fixture.path(QStringLiteral("icon-%1").arg(i)));
                images.append(testPicture(6 + i, 6).convertToFormat(QImage::Format_ARGB32_Premultiplied));
                const QStringList list = dependencies.at(i);
                store.keepDependent(owns.at(i), QSize(8, 8), {}, settled, images.at(i), 7,
                                    [list] { return list; });
            }
            QVERIFY(store.save());
        }
        if (!changed.isEmpty())
            fixture.writePicture(changed, testPicture(5, 4));
        // The next start keeps what it found (the file is written again without the others) and then the
        // one after that must see the same.
        for (int round = 0; round < 2; ++round) {
            PictureStore store(fixture.storeFile());
            if (ahead)
                store.checkDependenciesAhead();
            for (int i = 0; i < 3; ++i) {
                const QImage stored = store.findDependent(owns.at(i), QSize(8, 8), {}, 7);
                QCOMPARE(stored, found.at(i) ? images.at(i) : QImage());
                if (found.at(i))
                    QVERIFY(store.keepStored(owns.at(i), QSize(8, 8), 7));
            }
            QVERIFY(store.save());
        }
    }

    // A file a picture depends on that changed just before the picture was made could change again within
    // the same tick unseen: such a picture is not written.
    void dependentPicturesOfUnsettledFilesAreNotWritten()
    {
        Fixture fixture;
        fixture.writePicture(QStringLiteral("part.png"), testPicture(4, 4));
        const QString part = fixture.path(QStringLiteral("part.png"));
        const QString own = fixture.path(QStringLiteral("icon-of-a-program"));
        {
            PictureStore store(fixture.storeFile());
            store.keepDependent(own, QSize(8, 8), FileStamp::of(own), wallClockNs(), testPicture(8, 8), 7,
                                [=] { return QStringList{part}; });
            QVERIFY(store.save());
        }
        QCOMPARE(PictureStore(fixture.storeFile()).storedCount(), 0);
    }
};

KYR_TEST_MAIN_CORE(TestPictureStore)
#include "tst_picturestore.moc"
