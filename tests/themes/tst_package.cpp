/*
 * Tests package creation, reading and restoring from end to end: folders are packed with
 * createPackage and restored with restorePackage, and the progress lines each step reports are
 * compared either in full or by their key lines. Byte strings built by hand from PackageBytes.h
 * give the reader packages that are damaged, hostile or unusual, and snapshot compares the
 * restored tree file by file. Several tests plant symbolic links and FIFOs in the source, the
 * destination or the package path, then check that nothing outside the temporary folder changed.
 * GeneratedPackage serves a 16 MiB entry without holding it in memory, so the reader's block size
 * and total reads can be measured.
 */
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"
#include "tests/themes/PackageBytes.h"
#include "themes/PackageCreator.h"
#include "themes/PackageReader.h"
#include "themes/PackageRestorer.h"
#include "themes/SafeFolder.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kyr;
using namespace kyr::test;

namespace {

QStringList linesOf(const std::function<void(const ProgressSink &)> &work)
{
    QStringList lines;
    // The sink only appends, so the list keeps the order in which the work reported its lines.
    work([&](const QString &line) { lines.append(line); });
    return lines;
}

QStringList pack(const QString &source, const QString &destination)
{
    return linesOf([&](const ProgressSink &sink) { createPackage(source, destination, sink); });
}

QStringList restore(const QString &package, const QString &destination)
{
    return linesOf([&](const ProgressSink &sink) { restorePackage(package, destination, sink); });
}

QByteArray fileTableOf(const QString &packagePath)
{
    PackageReader reader(packagePath);
    // A package whose last entry is not the table gives a marker string instead, so a comparison
    // against a table fails visibly rather than comparing empty bytes.
    if (reader.entries().isEmpty() || reader.entries().back().name != "filetable.tbl")
        return "<no table last>";
    // Content over 1 MiB (1 << 20) is refused by readContent and shows as "<unreadable>".
    return reader.readContent(reader.entries().back(), 1 << 20).value_or("<unreadable>");
}

// A theme with files on the root, two folder levels and a third level that is left out.
void makeTheme(const QString &root)
{
    // Random content of 1543 bytes (512 × 3 + 7) changes on each run, so the round trip cannot
    // pass on fixed bytes.
    QByteArray large(512 * 3 + 7, Qt::Uninitialized);
    for (char &c : large)
        c = char(QRandomGenerator::global()->bounded(256));
    QVERIFY(writeFile(root + "/olm.def", utf16("Disabled\nb.png")));
    QVERIFY(writeFile(root + "/back.bmp", large));
    QVERIFY(writeFile(root + "/empty", QByteArray()));
    QVERIFY(writeFile(root + "/Icons/a.ico", "icon"));
    QVERIFY(writeFile(root + "/Icons/Large/b.ico", "large icon"));
    // This sits three folder levels below the root; the creator leaves this file and its folder
    // out, as roundTripRestoresByteExact expects.
    QVERIFY(writeFile(root + "/Icons/Large/Deep/c.ico", "too deep"));
}

// A package of three entries whose large middle one is made up as it is read, so that no test holds it;
// it counts what the reader asks of it.
class GeneratedPackage : public QIODevice
{
public:
    explicit GeneratedPackage(quint32 bigSize) : m_bigSize(bigSize)
    {
        // The head is the olm.def entry plus only the header of the big entry (marker, name length
        // 3, "big", size); its content bytes are made by contentByte on each read.
        m_head = entry("olm.def", "d") + QByteArray("\xE9\x03") + "big" + le32(bigSize);
        m_tail = entry("filetable.tbl", table("T", {"olm.def", "big"}));
        const qint64 total = m_head.size() + bigSize + m_tail.size();
        // The total is worked out before the trailer is appended, so it counts the head, the big
        // content and the table entry but not the trailer itself.
        m_tail += le32(quint32(total)) + char(0xE9);
        // Unbuffered, so each reader request reaches readData directly, which makes largestRead
        // the size the reader actually asked for.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    // A byte pattern that depends on the position, which the test can recompute for any offset of
    // the restored file.
    static char contentByte(qint64 offset) { return char((offset * 131) >> 3); }
    // Reports random access, so the reader may seek rather than read straight through.
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_head.size() + m_bigSize + m_tail.size(); }

    qint64 largestRead = 0;
    qint64 bytesRead = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Records the size requested even when fewer bytes remain.
        largestRead = std::max(largestRead, maxSize);
        // Here pos() is still the start of this read; the count stops at the end of the device, so
        // a read at the end returns 0.
        const qint64 count = std::min(maxSize, size() - pos());
        for (qint64 i = 0; i < count; ++i)
            data[i] = byteAt(pos() + i);
        bytesRead += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    char byteAt(qint64 offset) const
    {
        if (offset < m_head.size())
            return m_head.at(offset);
        offset -= m_head.size();
        if (offset < m_bigSize)
            return contentByte(offset);
        // Past the big content the offset indexes the tail, which ends with the trailer.
        return m_tail.at(offset - m_bigSize);
    }

    qint64 m_bigSize;
    QByteArray m_head;
    QByteArray m_tail;
};

} // namespace

class PackageTest : public QObject
{
    Q_OBJECT

private slots:
    void writesGoldenBytes()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("Aqua/a"), "hi"));
        QVERIFY(writeFile(dir.filePath("Aqua/z"), QByteArray())); // a zero-byte file: S = 0, no content
        // The progress lines name the package path and each file in the order it was added, with
        // no line for the table entry.
        QCOMPARE(pack(dir.filePath("Aqua"), dir.path()),
                 QStringList(
                     {"Creating " + dir.filePath("Aqua.olm"), "...Adding a", "...Adding z", "Status: OK"}));
        // Entry a is 9 bytes (marker, length 1, "a", size 2, "hi") and z is 7. The table entry is
        // 29: 19 bytes of header and name plus the 10-byte table 0x7F "Aqua\na\nz\n". So the
        // trailer total is 45 = 0x2D, and the explicit length of 50 is needed because the literal
        // holds zero bytes.
        const QByteArray expected("\xE9\x01"
                                  "a\x02\0\0\0hi"
                                  "\xE9\x01"
                                  "z\0\0\0\0"
                                  "\xE9\x0D"
                                  "filetable.tbl\x0A\0\0\0\x7F"
                                  "Aqua\na\nz\n"
                                  "\x2D\0\0\0\xE9",
                                  9 + 7 + 29 + 5);
        QCOMPARE(readFile(dir.filePath("Aqua.olm")), expected);
    }

    void tableFollowsTheWalkTwoLevelsDeep()
    {
        QTemporaryDir dir;
        makeTheme(dir.filePath("Aqua"));
        // The destination folder out does not exist yet; the creator is expected to make it.
        QCOMPARE(pack(dir.filePath("Aqua"), dir.filePath("out")).constLast(), QStringLiteral("Status: OK"));
        const QString packagePath = dir.filePath("out/Aqua.olm");
        // Folder lines carry 0x7F and paths use backslashes; Icons\Large\Deep is absent because
        // the walk stops two levels down.
        QCOMPARE(fileTableOf(packagePath),
                 table("Aqua", {"\x7FIcons", "\x7FIcons\\Large", "Icons\\Large\\b.ico", "Icons\\a.ico",
                                "back.bmp", "empty", "olm.def"}));
        PackageReader reader(packagePath);
        QCOMPARE(reader.state(), PackageReader::State::Valid);
        QVERIFY(!reader.damaged());
        // Five files plus the table: folders are lines of the table, not entries.
        QCOMPARE(reader.entries().size(), 6);
    }

    void roundTripRestoresByteExact()
    {
        QTemporaryDir dir;
        makeTheme(dir.filePath("Aqua"));
        QCOMPARE(pack(dir.filePath("Aqua"), dir.path()).constLast(), QStringLiteral("Status: OK"));
        // The expected tree is the source minus the third level the creator leaves out; snapshot
        // keys use slashes, and folder keys end in a slash.
        QMap<QString, QByteArray> expected = snapshot(dir.filePath("Aqua"));
        expected.remove("Icons/Large/Deep/");
        expected.remove("Icons/Large/Deep/c.ico");
        // Twice: existing folders and files are no error and are overwritten.
        for (int run = 0; run < 2; ++run) {
            const QStringList lines = restore(dir.filePath("Aqua.olm"), dir.filePath("restored"));
            QCOMPARE(lines.constFirst(), QStringLiteral("Extracting File Table"));
            QVERIFY(lines.contains("Creating Folder Icons\\Large"));
            QVERIFY(lines.contains("...Extracting Icons\\Large\\b.ico"));
            QCOMPARE(lines.constLast(), QStringLiteral("Status: OK"));
            // The tree is restored under the root name from the table, Aqua, inside the
            // destination.
            QCOMPARE(snapshot(dir.filePath("restored/Aqua")), expected);
        }
    }

    void restoresWhatTheTableLists_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("files");

        const QByteArray def = entry("olm.def", "d");
        const QByteArray valid = packageBytes(def, table("T", {"olm.def"}));
        const QStringList ok{"Extracting File Table", "...Extracting olm.def", "Status: OK"};
        const QStringList invalid{"Error: filetable.tbl Not Found", "Error: Invalid OLM File"};
        QByteArray lastByte = valid;
        // Only the closing byte changes, so the trailer total is still correct.
        lastByte.back() = 0;
        QByteArray zeroTotal = valid;
        // The total field is the four bytes before the closing byte.
        zeroTotal.replace(zeroTotal.size() - 5, 4, le32(0));
        QByteArray totalTooLarge = valid;
        // valid.size() is 5 more than the bytes in front of the trailer, since the total must not
        // count the trailer.
        totalTooLarge.replace(totalTooLarge.size() - 5, 4, le32(quint32(valid.size())));
        // A size that runs past the trailer ends the scan there: no allocation, no table behind it.
        QByteArray overlong = def + QByteArray("\xE9\x03") + "big" + le32(0xFFFFFFF0u) + "abc";
        overlong += entry("filetable.tbl", table("T", {"olm.def", "big"}));
        // The trailer total is right, so only the oversized entry makes this package invalid.
        overlong += le32(quint32(overlong.size())) + char(0xE9);
        // The last entry cut short, the trailer moved up to the cut.
        QByteArray truncated = valid.left(valid.size() - 8);
        // Taking valid.left(size − 8) drops the 5-byte trailer and the last 3 bytes of the table
        // content; the new total matches the cut, so only the short table entry is wrong.
        truncated += le32(quint32(truncated.size())) + char(0xE9);

        QTest::newRow("bytes in front")
            << QByteArray("not part of it") + valid << ok << QStringList{"olm.def"};
        QTest::newRow("last byte not 0xE9") << lastByte << invalid << QStringList{};
        QTest::newRow("total of zero") << zeroTotal << invalid << QStringList{};
        QTest::newRow("total larger than the file") << totalTooLarge << invalid << QStringList{};
        QTest::newRow("shorter than a trailer") << QByteArray("\xE9") << invalid << QStringList{};
        QTest::newRow("over-long size") << overlong << invalid << QStringList{};
        QTest::newRow("truncated entry") << truncated << invalid << QStringList{};
        // Only the first entry's marker byte is replaced.
        QTest::newRow("marker missing") << QByteArray("x") + valid.mid(1) << invalid << QStringList{};
        // A listed file with no entry is reported and the rest still restore, but the run ends
        // Failed.
        QTest::newRow("file missing from the package")
            << packageBytes(def, table("T", {"olm.def", "gone.bmp"}))
            << QStringList{"Extracting File Table", "...Extracting olm.def", "Error: gone.bmp Not Found",
                           "Status: Failed"}
            << QStringList{"olm.def"};
        // Without olm.def the listed file is still restored, yet the status is Failed, with no
        // error line for it.
        QTest::newRow("no olm.def") << packageBytes(entry("a", "1"), table("T", {"a"}))
                                    << QStringList{"Extracting File Table", "...Extracting a",
                                                   "Status: Failed"}
                                    << QStringList{"a"};
        // An older creator packed a user's own "filetable.tbl" in front of the table.
        QTest::newRow("user file named like the table")
            << packageBytes(entry("filetable.tbl", "mine") + def, table("T", {"filetable.tbl", "olm.def"}))
            << QStringList{"Extracting File Table", "...Extracting filetable.tbl", "...Extracting olm.def",
                           "Status: OK"}
            << QStringList{"filetable.tbl", "olm.def"};
        // The byte 0xE9 in the name is read as Windows-1252, so both the report and the restored
        // file show é.
        QTest::newRow("Windows-1252 name")
            << packageBytes(def + entry("caf\xE9.bmp", "c"), table("T", {"olm.def", "caf\xE9.bmp"}))
            << QStringList{"Extracting File Table", "...Extracting olm.def", "...Extracting café.bmp",
                           "Status: OK"}
            << QStringList{"café.bmp", "olm.def"};

        // Folders are restored 32 levels deep and no deeper; names fit a path buffer.
        const auto nested = [](int levels) {
            // Makes levels copies of "d"; the caller joins them with backslashes into a path that
            // many folders deep.
            QList<QByteArray> parts(levels, "d");
            return parts;
        };
        const QByteArray deepest = nested(32).join('\\');
        // Holds 32 "d/" folders and then f; the list is sorted because snapshot's map returns its
        // keys in sorted order.
        QStringList deepFiles{"olm.def", "d/" + QString("d/").repeated(31) + "f"};
        // One key per folder level, each with the trailing slash that snapshot gives folders.
        for (int level = 1; level <= 32; ++level)
            deepFiles.append(QString("d/").repeated(level));
        deepFiles.sort();
        QTest::newRow("folder 32 levels deep")
            << packageBytes(def + entry(deepest + "\\f", "f"),
                            table("T", {"\x7F" + deepest, deepest + "\\f", "olm.def"}))
            << QStringList{"Extracting File Table", "Creating Folder " + QString(deepest),
                           "...Extracting " + QString(deepest) + "\\f", "...Extracting olm.def", "Status: OK"}
            << deepFiles;
        // One level over the limit: the folder and the file under it are both refused, olm.def
        // still restores and the run is Failed.
        const QByteArray tooDeep = nested(33).join('\\');
        QTest::newRow("folder 33 levels deep")
            << packageBytes(def + entry(tooDeep + "\\f", "f"),
                            table("T", {"\x7F" + tooDeep, tooDeep + "\\f", "olm.def"}))
            << QStringList{"Extracting File Table",
                           "Creating Folder " + QString(tooDeep),
                           "Error: " + QString(tooDeep) + " Too Deep",
                           "Error: " + QString(tooDeep) + "\\f Too Deep",
                           "...Extracting olm.def",
                           "Status: Failed"}
            << QStringList{"olm.def"};
        // Names longer than a path buffer are shown cut there.
        const auto shown = [](const QByteArray &name) { return QString(name.left(259)) + "..."; };
        // Twenty thousand levels give 39999 bytes; this fails as too deep, and the name is shown
        // cut to 259 bytes.
        const QByteArray huge = nested(20000).join('\\'); // a 40 KB line
        QTest::newRow("40 KB folder line")
            << packageBytes(def, table("T", {"\x7F" + huge, "olm.def"}))
            << QStringList{"Extracting File Table", "Creating Folder " + shown(huge),
                           "Error: " + shown(huge) + " Too Deep", "...Extracting olm.def", "Status: Failed"}
            << QStringList{"olm.def"};
        // Three parts of 100 bytes each, 302 bytes in all: within the depth limit but past 259
        // bytes, so the error is Name Too Long rather than Too Deep.
        const QByteArray longName =
            QByteArray(100, 'x') + '\\' + QByteArray(100, 'y') + '\\' + QByteArray(100, 'z');
        QTest::newRow("name longer than a path")
            << packageBytes(def, table("T", {"\x7F" + longName, "olm.def"}))
            << QStringList{"Extracting File Table", "Creating Folder " + shown(longName),
                           "Error: " + shown(longName) + " Name Too Long", "...Extracting olm.def",
                           "Status: Failed"}
            << QStringList{"olm.def"};
        // Each entry is written once however often the table names it.
        QTest::newRow("file listed three times")
            << packageBytes(def, table("T", {"olm.def", "olm.def", "olm.def"}))
            << QStringList{"Extracting File Table", "...Extracting olm.def", "Skipped: olm.def Listed Again",
                           "Skipped: olm.def Listed Again", "Status: OK"}
            << QStringList{"olm.def"};
        // A name that failed still counts as seen, so its second listing is Skipped rather than
        // reported Not Found again.
        QTest::newRow("missing file listed twice")
            << packageBytes(def, table("T", {"olm.def", "gone", "gone"}))
            << QStringList{"Extracting File Table", "...Extracting olm.def", "Error: gone Not Found",
                           "Skipped: gone Listed Again", "Status: Failed"}
            << QStringList{"olm.def"};
        // An upper-case OLM.DEF still counts as the definition, so the status is OK.
        QTest::newRow("definition in other case")
            << packageBytes(entry("OLM.DEF", "d"), table("T", {"OLM.DEF"}))
            << QStringList{"Extracting File Table", "...Extracting OLM.DEF", "Status: OK"}
            << QStringList{"OLM.DEF"};
    }

    void restoresWhatTheTableLists()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, files);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("p.olm"), bytes));
        QCOMPARE(restore(dir.filePath("p.olm"), dir.filePath("dest")), lines);
        QStringList restored;
        for (const QString &name : snapshot(dir.filePath("dest")).keys())
            restored.append(name.mid(2)); // below the root "T/"
        // The root folder's own key "T/" becomes empty after mid(2) and is dropped here.
        restored.removeAll(QString());
        QCOMPARE(restored, files);
    }

    void missingPackageIsInvalid()
    {
        QTemporaryDir dir;
        // A package path that does not exist gives only the invalid-file line, with no line for
        // the table.
        QCOMPARE(restore(dir.filePath("none.olm"), dir.path()), QStringList{"Error: Invalid OLM File"});
    }

    void hostileNamesStayInside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("status");

        const QByteArray def = entry("olm.def", "d");
        // Each row adds one file entry with the hostile name and lists it after olm.def, so
        // olm.def restores and only the hostile name fails.
        auto withFile = [&](const QByteArray &name) {
            return packageBytes(def + entry(name, "evil"), table("T", {"olm.def", name}));
        };
        QTest::newRow("parent") << withFile("..\\..\\outside\\secret")
                                << "Error: ..\\..\\outside\\secret Unsafe Name"
                                << "Status: Failed";
        QTest::newRow("inner parent") << withFile("a\\..\\..\\x") << "Error: a\\..\\..\\x Unsafe Name"
                                      << "Status: Failed";
        QTest::newRow("absolute") << withFile("\\outside\\secret") << "Error: \\outside\\secret Unsafe Name"
                                  << "Status: Failed";
        QTest::newRow("slash") << withFile("../outside/secret") << "Error: ../outside/secret Unsafe Name"
                               << "Status: Failed";
        QTest::newRow("drive") << withFile("C:\\x") << "Error: C:\\x Unsafe Name"
                               << "Status: Failed";
        QTest::newRow("trailing separator") << withFile("a\\") << "Error: a\\ Unsafe Name"
                                            << "Status: Failed";
        // The NUL is kept in the name, so the report shows it as QChar(0).
        QTest::newRow("NUL") << withFile(QByteArray("a\0b", 3))
                             << QString("Error: a") + QChar(0) + "b Unsafe Name"
                             << "Status: Failed";
        QTest::newRow("folder parent")
            << packageBytes(def, table("T", {"\x7F..", "olm.def"})) << "Error: .. Unsafe Name"
            << "Status: Failed";
        // An unsafe root name rejects the whole package as invalid, whereas an unsafe file or
        // folder name fails only its own line.
        QTest::newRow("root parent") << packageBytes(def, table("..", {"olm.def"})) << "Error: .. Unsafe Name"
                                     << "Error: Invalid OLM File";
        QTest::newRow("root empty") << packageBytes(def, table("", {"olm.def"})) << "Error:  Unsafe Name"
                                    << "Error: Invalid OLM File";
        QTest::newRow("root nested") << packageBytes(def, table("a\\..\\..", {"olm.def"}))
                                     << "Error: a\\..\\.. Unsafe Name"
                                     << "Error: Invalid OLM File";
        QTest::newRow("root absolute")
            << packageBytes(def, table("/outside", {"olm.def"})) << "Error: /outside Unsafe Name"
            << "Error: Invalid OLM File";
    }

    void hostileNamesStayInside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, report);
        QFETCH(QString, status);
        QTemporaryDir sandbox;
        QVERIFY(writeFile(sandbox.filePath("outside/secret"), "keep"));
        QVERIFY(writeFile(sandbox.filePath("p.olm"), bytes));
        // The destination lies two levels down, so parent steps in a name have real folders to
        // reach.
        QVERIFY(QDir().mkpath(sandbox.filePath("deep/dest")));
        const auto outsideDestination = [&] {
            QMap<QString, QByteArray> files = snapshot(sandbox.path());
            // Anything under deep/dest/ may change; everything else in the sandbox, including
            // outside/secret and the package, must be byte-identical after the restore.
            files.removeIf([](const auto &it) { return it.key().startsWith("deep/dest/"); });
            return files;
        };
        const QMap<QString, QByteArray> before = outsideDestination();

        const QStringList lines = restore(sandbox.filePath("p.olm"), sandbox.filePath("deep/dest"));
        // On failure the whole report is printed, joined by " | ".
        QVERIFY2(lines.contains(report), qPrintable(lines.join(" | ")));
        QCOMPARE(lines.constLast(), status);
        QCOMPARE(outsideDestination(), before);
    }

    void linksInTheDestinationAreNeverFollowed()
    {
        QTemporaryDir sandbox;
        const QString dest = sandbox.filePath("dest");
        QVERIFY(writeFile(sandbox.filePath("outside/secret"), "keep"));
        QVERIFY(QDir().mkpath(dest + "/T"));
        QVERIFY(QFile::link(sandbox.filePath("outside"), dest + "/T/Icons"));
        QVERIFY(QFile::link(sandbox.filePath("outside/secret"), dest + "/T/olm.def"));
        // dest/T/Icons and dest/Linked point at outside, and dest/T/olm.def points at
        // outside/secret, so following any of these links would change outside.
        QVERIFY(QFile::link(sandbox.filePath("outside"), dest + "/Linked"));

        // A file over a link replaces the link itself.
        QVERIFY(writeFile(sandbox.filePath("a.olm"),
                          packageBytes(entry("olm.def", "mine"), table("T", {"olm.def"}))));
        QCOMPARE(restore(sandbox.filePath("a.olm"), dest).constLast(), QStringLiteral("Status: OK"));
        // The link was replaced by a regular file that holds the new content.
        QVERIFY(!QFileInfo(dest + "/T/olm.def").isSymLink());
        QCOMPARE(readFile(dest + "/T/olm.def"), QByteArray("mine"));

        // A folder that is a link is not entered, whether it is a theme folder or the theme root.
        QVERIFY(
            writeFile(sandbox.filePath("b.olm"), packageBytes(entry("Icons\\secret", "evil"),
                                                              table("T", {"\x7FIcons", "Icons\\secret"}))));
        // The folder line for Icons meets a link, and the restore stops at once with Process
        // Aborted.
        QCOMPARE(restore(sandbox.filePath("b.olm"), dest),
                 QStringList({"Extracting File Table", "Creating Folder Icons", "- Folder Creation Failed -",
                              "Status: Process Aborted"}));
        QVERIFY(writeFile(sandbox.filePath("c.olm"),
                          packageBytes(entry("secret", "evil"), table("Linked", {"secret"}))));
        // A root named Linked is also a link, and the restore aborts here as well.
        QCOMPARE(restore(sandbox.filePath("c.olm"), dest).constLast(),
                 QStringLiteral("Status: Process Aborted"));
        QVERIFY(writeFile(sandbox.filePath("d.olm"),
                          packageBytes(entry("Icons\\secret", "evil"), table("T", {"Icons\\secret"}))));
        // With no folder line, the file under the linked Icons is refused and the run ends Failed
        // rather than Process Aborted.
        QCOMPARE(restore(sandbox.filePath("d.olm"), dest).constLast(), QStringLiteral("Status: Failed"));

        QCOMPARE(readFile(sandbox.filePath("outside/secret")), QByteArray("keep"));
        // No new file appeared in outside, and secret kept its content.
        QCOMPARE(QDir(sandbox.filePath("outside"))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"secret"});
    }

    void creatorListsWhatItLeavesOut()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("Aqua");
        QVERIFY(writeFile(source + "/olm.def", "d"));
        // Only a filetable.tbl at the root clashes with the table entry; the one in Sub is packed.
        QVERIFY(writeFile(source + "/filetable.tbl", "a user's own file"));
        // The backslash is the package's path separator, so this name is left out.
        QVERIFY(writeFile(source + "/back\\slash", "x"));
        QVERIFY(writeFile(dir.filePath("private"), "secret"));
        // A link in the source is left out, so the private file's content never reaches the
        // package.
        QVERIFY(QFile::link(dir.filePath("private"), source + "/link"));
        QVERIFY(writeFile(source + "/Sub/filetable.tbl", "fine below the root"));

        const QStringList lines = pack(source, dir.path());
        QVERIFY(lines.contains("Error: back\\slash Not Added"));
        QVERIFY(lines.contains("Error: filetable.tbl Not Added"));
        QVERIFY(lines.contains("Error: link Not Added"));
        // Any file left out makes the status Failed, even though the package is still written.
        QCOMPARE(lines.constLast(), QStringLiteral("Status: Failed"));

        // The package is still whole, with the table as its only entry of that name.
        PackageReader reader(dir.filePath("Aqua.olm"));
        QStringList names;
        for (const PackageReader::Entry &entry : reader.entries())
            names.append(QString::fromUtf8(entry.name));
        // The Sub folder's file comes first, then olm.def, and the table comes last.
        QCOMPARE(names, QStringList({"Sub\\filetable.tbl", "olm.def", "filetable.tbl"}));
        QVERIFY(!readFile(dir.filePath("Aqua.olm")).contains("secret"));
        QCOMPARE(restore(dir.filePath("Aqua.olm"), dir.filePath("r")).constLast(),
                 QStringLiteral("Status: OK"));
    }

    void creatorEdgeCases()
    {
        QTemporaryDir dir;
        // Not a folder: nothing is written.
        QCOMPARE(pack(dir.filePath("missing"), dir.path()), QStringList{"Status: Process Aborted"});
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());

        // An empty folder still gives a valid package.
        QVERIFY(QDir().mkpath(dir.filePath("Empty")));
        QCOMPARE(pack(dir.filePath("Empty"), dir.path()).constLast(), QStringLiteral("Status: OK"));
        // The table of an empty folder holds only the root line.
        QCOMPARE(fileTableOf(dir.filePath("Empty.olm")), table("Empty", {}));

        // A package saved into the folder it packs is not packed into itself, and a second run replaces
        // the first package with the same bytes.
        const QString source = dir.filePath("Self");
        QVERIFY(writeFile(source + "/olm.def", "d"));
        // The package is saved in the folder it packs; on the second run it already exists there
        // but must not be packed, so both runs give the same bytes and a table of olm.def alone.
        QCOMPARE(pack(source, source).constLast(), QStringLiteral("Status: OK"));
        const QByteArray first = readFile(source + "/Self.olm");
        QCOMPARE(pack(source, source).constLast(), QStringLiteral("Status: OK"));
        QCOMPARE(readFile(source + "/Self.olm"), first);
        QCOMPARE(fileTableOf(source + "/Self.olm"), table("Self", {"olm.def"}));

        // "." is named after the folder it stands for.
        const QString before = QDir::currentPath();
        // The current folder is set back right after packing, so a failed comparison does not
        // leave later tests running in Self.
        QVERIFY(QDir::setCurrent(source));
        const QStringList dot = pack(".", dir.filePath("dot"));
        QDir::setCurrent(before);
        // The package name comes from the folder's real name, Self, not from ".".
        QCOMPARE(dot.constFirst(), "Creating " + dir.filePath("dot/Self.olm"));

        // A destination that cannot be written.
        QVERIFY(writeFile(dir.filePath("file"), "x"));
        // file/sub lies below a regular file, so the destination cannot be made.
        const QStringList lines = pack(source, dir.filePath("file/sub"));
        QCOMPARE(lines.constLast(), QStringLiteral("Status: Failed"));
    }

    void packageThatIsNotARegularFileIsRefused()
    {
        // A FIFO would hold a blocking open until a writer came.
        QTemporaryDir dir;
        // mkfifo returns 0 on success.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo.olm")).constData(), 0600), 0);
        QVERIFY(QDir().mkpath(dir.filePath("folder.olm")));
        for (const QString name : {"fifo.olm", "folder.olm"}) {
            QCOMPARE(restore(dir.filePath(name), dir.filePath("dest")),
                     QStringList{"Error: Invalid OLM File"});
            // The reader on its own marks both Unreadable.
            QCOMPARE(PackageReader(dir.filePath(name)).state(), PackageReader::State::Unreadable);
        }
    }

    void largeEntryIsStreamed()
    {
        // At 16 MiB, far larger than a copy block, one whole read of the entry would show up in
        // largestRead.
        constexpr quint32 BigBytes = 16 * 1024 * 1024;
        GeneratedPackage package(BigBytes);
        // The package is read from a device rather than a path, so every byte goes through
        // readData and is counted.
        PackageReader reader(&package);
        QTemporaryDir dir;
        const QStringList lines =
            linesOf([&](const ProgressSink &sink) { restorePackage(reader, dir.filePath("dest"), sink); });
        QCOMPARE(lines.constLast(), QStringLiteral("Status: OK"));
        // Read in small blocks, and once.
        QVERIFY2(package.largestRead <= PackageReader::CopyBlockBytes,
                 qPrintable(QString::number(package.largestRead)));
        // Staying under one extra block beyond the big content means the content was not read
        // twice; the head, the table and the trailer fit within that margin.
        QVERIFY(package.bytesRead < qint64(BigBytes) + PackageReader::CopyBlockBytes);
        const QByteArray restored = readFile(dir.filePath("dest/T/big"));
        QCOMPARE(restored.size(), qsizetype(BigBytes));
        // Every 4093rd byte is checked against contentByte rather than all 16 MiB.
        for (qsizetype i = 0; i < restored.size(); i += 4093)
            QCOMPARE(restored.at(i), GeneratedPackage::contentByte(i));
    }

    void creatorReportsNamesThatAreNotUtf8()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("Aqua");
        QVERIFY(writeFile(source + "/olm.def", "d"));
        // The file name is built as raw bytes and created with POSIX open, so the 0xE9 byte
        // reaches the file system unchanged rather than UTF-8 encoded.
        const QByteArray latin1 = QFile::encodeName(source) + "/caf\xE9.bmp";
        const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        const QStringList lines = pack(source, dir.path());
        // The byte that is not valid UTF-8 is reported as the replacement character U+FFFD, UTF-8
        // EF BF BD.
        QVERIFY2(lines.contains(QString::fromUtf8("Error: caf\xEF\xBF\xBD.bmp Not Added: Name Not UTF-8")),
                 qPrintable(lines.join(" | ")));
        QCOMPARE(lines.constLast(), QStringLiteral("Status: Failed"));
        // The table holds only olm.def, so the file with the bad name is not in the package.
        QCOMPARE(fileTableOf(dir.filePath("Aqua.olm")), table("Aqua", {"olm.def"}));
    }

    void creatorReplacesALinkAtThePackagePath()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("Aqua/olm.def"), "d"));
        QVERIFY(writeFile(dir.filePath("outside/target"), "keep"));
        QVERIFY(QDir().mkpath(dir.filePath("out")));
        // A link already sits at the package path and points outside.
        QVERIFY(QFile::link(dir.filePath("outside/target"), dir.filePath("out/Aqua.olm")));
        QCOMPARE(pack(dir.filePath("Aqua"), dir.filePath("out")).constLast(), QStringLiteral("Status: OK"));
        QCOMPARE(readFile(dir.filePath("outside/target")), QByteArray("keep"));
        QVERIFY(!QFileInfo(dir.filePath("out/Aqua.olm")).isSymLink());
        QCOMPARE(fileTableOf(dir.filePath("out/Aqua.olm")), table("Aqua", {"olm.def"}));
        // The link was replaced by the package rather than written through, and out holds nothing
        // but the package.
        QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"Aqua.olm"});
    }

    void sourceFilesAreReadOnlyWhenRegularAtTheirOpen()
    {
        // The creator reads a file through this open: whatever the name is when it is opened decides,
        // so a link or a FIFO swapped in after the folder was listed is never read nor waited on.
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("Aqua/file"), "x"));
        QVERIFY(writeFile(dir.filePath("private"), "secret"));
        QVERIFY(QFile::link(dir.filePath("private"), dir.filePath("Aqua/link")));
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("Aqua/fifo")).constData(), 0600), 0);
        const SafeFolder folder = SafeFolder::open(dir.filePath("Aqua"));
        QVERIFY(folder.openRegularFile("file") != nullptr);
        // The same call that opens the regular file gives nullptr for both the link and the FIFO.
        QVERIFY(folder.openRegularFile("link") == nullptr);
        QVERIFY(folder.openRegularFile("fifo") == nullptr);

        const QStringList lines = pack(dir.filePath("Aqua"), dir.path());
        QVERIFY(lines.contains("Error: fifo Not Added"));
        QVERIFY(lines.contains("Error: link Not Added"));
        // The creator reports both as left out, and the package never holds the linked file's
        // content.
        QVERIFY(!readFile(dir.filePath("Aqua.olm")).contains("secret"));
    }

    void readerScansFromMemory()
    {
        // Entries found before a damaged one stay usable; nothing after it is.
        QByteArray bytes = entry("a", "1") + QByteArray("\xE9\0", 2) + entry("b", "2");
        // The trailer total counts all three pieces, so the package itself is Valid and only the
        // middle entry is damaged.
        bytes += le32(quint32(bytes.size())) + char(0xE9);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // Reads the package from memory through a QBuffer.
        PackageReader reader(&buffer);
        QCOMPARE(reader.state(), PackageReader::State::Valid);
        // damaged() is set while state() stays Valid.
        QVERIFY(reader.damaged());
        QVERIFY(reader.find("a").has_value());
        QVERIFY(!reader.find("b").has_value());
        QVERIFY(!reader.readContent(*reader.find("a"), 0).has_value()); // over the caller's limit
        // A limit equal to the content size is accepted, so the limit is inclusive.
        QCOMPARE(reader.readContent(*reader.find("a"), 1).value_or("?"), QByteArray("1"));
    }
};

KYR_TEST_MAIN_CORE(PackageTest)
#include "tst_package.moc"
