/*
 * Tests the slot file format and slot re-numbering. parseSlotText and writeSlotFile/readSlotFile
 * are checked against fixed text and exact UTF-16 bytes, computeTargetAttribute against real files
 * and folders in a temporary root, and SlotTable's free-slot search against a filled table. The
 * renumbering tests build a PageFixture whose table entries and files both record each slot's
 * original number. They then run renumberSlots with a plain SlotFileMover, or with a FailingMover
 * that refuses chosen exchanges. Finally they read every file back to check that each used slot
 * still holds its own file, in the expected order.
 */
#include "desktop/model/SlotFile.h"
#include "desktop/model/SlotRenumbering.h"
#include "desktop/model/SlotTable.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>

using namespace kyr;

namespace {

// A page folder whose slots carry their original number in their top edge and their file's caption, so
// that after any re-numbering each slot's file can be checked against its table entry.
struct PageFixture
{
    test::TempDataRoot root;
    // Declared after root because members are initialised in declaration order and this path is
    // built from root.
    QString folder = root.filePath(QStringLiteral("page"));
    SlotTable table;

    // Creates the page folder up front so the first writeSlotFile has a directory to write into.
    PageFixture() { QDir().mkpath(folder); }

    void addSlot(int n, int layer, int kind = SlotKindLargeIcon)
    {
        // The top edge stores the original number so usedOrder can recover it after renumbering
        // moves the entry; n=3 gives edges {3, 1, 33, 35}, never all zero, which freeSlotSearch
        // shows would read as a free slot.
        table.set(n, {n, 1, 33, n + 32}, kind);
        writeFile(n, layer);
    }
    void writeFile(int n, int layer) const
    {
        SlotRecord record;
        // Slot 3 gets caption "s3", the same number as its entry's top edge, which is how
        // usedOrder pairs a file with its entry.
        record.caption = QStringLiteral("s%1").arg(n);
        record.layer = layer;
        // QVERIFY inside a helper only returns from the helper, but the failure is still recorded
        // against the running test.
        QVERIFY(writeSlotFile(slotFilePath(folder, n), record));
    }
    QString captionAt(int n) const
    {
        const std::optional<SlotRecord> record = readSlotFile(slotFilePath(folder, n));
        // A missing or unreadable file yields an empty caption, which can never equal "sN", so it
        // shows up as a mismatch.
        return record ? record->caption : QString();
    }
    // The original numbers of the used slots, in slot order; every file must match its entry.
    QList<int> usedOrder() const
    {
        QList<int> order;
        for (int n = SlotTable::FirstSlot; n <= SlotTable::LastSlot; ++n) {
            if (!table.isUsed(n))
                continue;
            order.append(table.edges(n).top);
            // For example, slot 2 whose entry has top 3 but whose file says "s5" contributes 3 and
            // then -2, so the comparison against the expected list fails.
            if (captionAt(n) != QStringLiteral("s%1").arg(table.edges(n).top))
                order.append(-n); // a file that does not belong to its slot
        }
        return order;
    }
    // Hidden entries are listed too, so a hidden file left in the folder is counted; sorted by
    // name so the list compares exactly.
    QStringList files() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

// Fails one exchange on purpose (or, with 0, every exchange of slot 1's file), passing the others to the
// file system.
class FailingMover : public SlotFileMover
{
public:
    explicit FailingMover(int failingCall) : m_failingCall(failingCall) {}
    bool exchange(const QString &first, const QString &second) override
    {
        ++m_calls;
        // m_calls counts every exchange, so failingCall 3 refuses only the third. After the
        // increment m_calls is at least 1 and never equals 0, so with 0 the only refusals are
        // exchanges whose first path ends in /1.xlk.
        if (m_calls == m_failingCall || (m_failingCall == 0 && first.endsWith(QStringLiteral("/1.xlk"))))
            return false;
        // Any exchange not refused goes to the real mover, so the files on disk change exactly as
        // the counts say.
        return SlotFileMover::exchange(first, second);
    }

private:
    int m_failingCall;
    int m_calls = 0;
};

} // namespace

class SlotFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void reads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<int>>("numbers"); // red green blue attribute layer
        QTest::addColumn<QString>("target");
        QTest::addColumn<QList<int>>("marker"); // height width weight alignment
        // The third line splits at ",.," into the target and five numbers; the first four fill
        // height, width, weight and alignment, and the fifth is not among the checked fields.
        QTest::newRow("marker") << "Mail\n255 0 0 0 2\n/usr/bin/mail,.,12 0 700 1 0"
                                << "Mail" << QList<int>{255, 0, 0, 0, 2} << "/usr/bin/mail"
                                << QList<int>{12, 0, 700, 1};
        // With no marker the whole third line becomes the target, and font and alignment stay
        // zero.
        QTest::newRow("before the marker existed")
            << "Mail\n-1 0 0 1 0\n/home/me/Documents"
            << "Mail" << QList<int>{-1, 0, 0, 1, 0} << "/home/me/Documents" << QList<int>{0, 0, 0, 0};
        QTest::newRow("empty caption")
            << "\n1 2 3 0 105\n@clock,.,0 0 0 2 0"
            << "" << QList<int>{1, 2, 3, 0, 105} << "@clock" << QList<int>{0, 0, 0, 2};
        // The split is expected at the last ",.," so the target keeps the marker inside it.
        QTest::newRow("marker inside the target")
            << "x\n0 0 0 0 0\n/a,.,b,.,9 8 400 0 0"
            << "x" << QList<int>{0, 0, 0, 0, 0} << "/a,.,b" << QList<int>{9, 8, 400, 0};
        // A 60-character caption comes back as 49 characters, while the numbers on the next line
        // are still read.
        QTest::newRow("long caption is cut, numbers still read")
            << QString(60, u'c') + "\n4 5 6 0 7\nt,.,1 2 3 0 0" << QString(49, u'c')
            << QList<int>{4, 5, 6, 0, 7} << "t" << QList<int>{1, 2, 3, 0};
        // A missing third line and missing numbers leave zeros and an empty target rather than
        // making the parse fail.
        QTest::newRow("short file keeps defaults")
            << "Cap\n9 8"
            << "Cap" << QList<int>{9, 8, 0, 0, 0} << "" << QList<int>{0, 0, 0, 0};
    }
    void reads()
    {
        QFETCH(QString, text);
        const SlotRecord record = parseSlotText(text);
        QTEST(record.caption, "caption");
        // The record's fields are gathered into lists so that one column compares several of them
        // at once.
        const QList<int> numbers{record.color.red, record.color.green, record.color.blue, record.attribute,
                                 record.layer};
        QTEST(numbers, "numbers");
        QTEST(record.target, "target");
        const QList<int> marker{record.font.height, record.font.width, record.font.weight, record.alignment};
        QTEST(marker, "marker");
    }

    void writesGoldenBytes()
    {
        test::TempDataRoot root;
        SlotRecord record;
        // The newline in the caption is expected to be written as a space, as the golden bytes
        // below show.
        record.caption = QStringLiteral("Two\nlines");
        record.color = {-1, 0, 0};
        // For a directive, attribute_data gives 0 unlocked; locked, the golden bytes expect 100.
        record.attribute = computeTargetAttribute(u"@clock", true);
        record.layer = 3;
        record.target = QStringLiteral("@clock");
        record.font = {12, 0, 700};
        record.alignment = SlotRecord::AlignCenter;
        record.reserved = 5; // always written as 0
        const QString path = slotFilePath(root.path() + QStringLiteral("page"), 7);
        QVERIFY(path.endsWith(QStringLiteral("/page/7.xlk")));
        QDir().mkpath(root.filePath(QStringLiteral("page")));
        QVERIFY(writeSlotFile(path, record));
        // The file is expected to hold UTF-16 text with "\n" between lines and no trailing
        // newline.
        QCOMPARE(root.readBytes(QStringLiteral("page/7.xlk")),
                 test::utf16("Two lines\n-1 0 0 100 3\n@clock,.,12 0 700 1 0"));
        // These two fields are set to what the write turned them into, so the read-back can be
        // compared with the whole record.
        record.caption = QStringLiteral("Two lines");
        record.reserved = 0;
        QCOMPARE(readSlotFile(path), std::optional<SlotRecord>(record));
        // A file that does not exist reads as nullopt rather than as a default record.
        QCOMPARE(readSlotFile(root.filePath(QStringLiteral("page/8.xlk"))), std::nullopt);
    }

    void attribute_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("attribute");
        // Both the backslash and the slash forms of the root give the same value.
        QTest::newRow("root") << "\\" << false << 3;
        QTest::newRow("root, native") << "/" << false << 3;
        QTest::newRow("folder") << "<folder>" << false << 1;
        // Locking adds 100 here: 1 for the folder unlocked, 101 locked.
        QTest::newRow("locked folder") << "<folder>" << true << 101;
        QTest::newRow("file") << "<file>" << false << 0;
        QTest::newRow("directive") << "@clock" << false << 0;
        QTest::newRow("missing, locked") << "/no/such/folder" << true << 100;
    }
    void attribute()
    {
        QFETCH(QString, target);
        test::TempDataRoot root;
        QVERIFY(root.writeBytes(QStringLiteral("f.txt"), "x"));
        // The placeholders become real paths in a fresh temporary root, so the attribute is
        // computed against a folder and a file that exist.
        target.replace(QStringLiteral("<folder>"), root.path() + QStringLiteral("."));
        target.replace(QStringLiteral("<file>"), root.filePath(QStringLiteral("f.txt")));
        QFETCH(bool, locked);
        QTEST(computeTargetAttribute(target, locked), "attribute");
    }

    void freeSlotSearch()
    {
        SlotTable table;
        // An empty table offers slot 1 first.
        QCOMPARE(table.findFreeSlot(), std::optional<int>(1));
        for (int n = 1; n <= SlotTable::LastSlot; ++n)
            table.set(n, {0, 0, 0, n}, SlotKindText);
        QCOMPARE(table.findFreeSlot(), std::nullopt);
        table.free(40);
        table.set(41, {}, SlotKindText); // all four edges 0 is free, whatever the kind
        // Slots 40 and 41 are both free now, and the search returns the lower of the two.
        QCOMPARE(table.findFreeSlot(), std::optional<int>(40));
        // The count of 62 treats both 40 and 41 as free.
        QCOMPARE(table.usedCount(), 62);
    }

    // Slots as (layer value, kind) at slots 1..n; -1 leaves the slot free. Expected: the original numbers in
    // the resulting slot order.
    void renumbers_data()
    {
        QTest::addColumn<QList<int>>("layers");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QList<int>>("order");
        // Slot 2 sits in layer 0 and slot 1 in layer 2, so slot 2 moves to the front.
        QTest::newRow("layer 0 comes before layer 2")
            << QList<int>{2, 0} << QList<int>{1, 1} << QList<int>{2, 1};
        // Slots 3 and 5 are left free; the four used slots close up into 1 to 4 and keep their
        // relative order.
        QTest::newRow("gaps close") << QList<int>{0, 0, -1, 0, -1, 0} << QList<int>{1, 1, 0, 1, 0, 1}
                                    << QList<int>{1, 2, 4, 6};
        // 100 sorts with layer 0 and 101 with layer 1, so slots 3 and 4 lead, then slot 2, then
        // slot 1 (layer 3).
        QTest::newRow("values of 100 and more count as their layer")
            << QList<int>{3, 101, 0, 100} << QList<int>{1, 1, 1, 1} << QList<int>{3, 4, 2, 1};
        // All three count as layer 1, yet slot 2 (kind 9) comes first while slots 1 and 3 keep
        // their order.
        QTest::newRow("overlay first within its layer")
            << QList<int>{1, 101, 1} << QList<int>{3, 9, 7} << QList<int>{2, 1, 3};
    }
    void renumbers()
    {
        QFETCH(QList<int>, layers);
        QFETCH(QList<int>, kinds);
        PageFixture page;
        for (int i = 0; i < layers.size(); ++i) {
            if (layers[i] >= 0)
                page.addSlot(i + 1, layers[i], kinds[i]);
        }
        SlotFileMover mover;
        const RenumberResult result = renumberSlots(page.table, page.folder, mover);
        QCOMPARE(result.failedMoves, 0);
        QTEST(page.usedOrder(), "order");
        // After compacting there must be exactly one file per used slot, with no leftovers.
        QCOMPARE(page.files().size(), page.table.usedCount());
    }

    void removedSlotsLoseTheirFilesOthersKeepThem()
    {
        PageFixture page;
        page.addSlot(1, 0);
        page.addSlot(2, 0);
        page.addSlot(3, 0);
        // The file is written before the slot is freed, so renumbering finds a file with no used
        // entry and deletes it.
        page.table.free(2);    // removed by the user: its file goes
        page.writeFile(10, 0); // a file the table never knew (a lost layout): it stays
        SlotFileMover mover;
        const RenumberResult result = renumberSlots(page.table, page.folder, mover);
        QCOMPARE(result.deletedFiles, 1);
        QCOMPARE(page.usedOrder(), (QList<int>{1, 3}));
        // The three files are slots 1 and 2 (holding originals 1 and 3) and the untouched file 10.
        QCOMPARE(page.files().size(), 3);
        QCOMPARE(page.captionAt(10), QStringLiteral("s10"));
    }

    void failedMoveLeavesTablesAndFilesInAgreement_data()
    {
        QTest::addColumn<int>("failingCall");
        QTest::addColumn<QList<int>>("order");
        // One failure is retried by a later pass of the sort; a pair that never moves stays as it was.
        QTest::newRow("first move") << 1 << QList<int>{5, 4, 3, 2, 1};
        QTest::newRow("halfway") << 3 << QList<int>{5, 4, 3, 2, 1};
        // With 0, every exchange that starts from slot 1's file is refused, so original 1 stays at
        // slot 1 and the other four sort behind it.
        QTest::newRow("slot 1 never moves") << 0 << QList<int>{1, 5, 4, 3, 2};
    }
    void failedMoveLeavesTablesAndFilesInAgreement()
    {
        QFETCH(int, failingCall);
        PageFixture page;
        const QList<int> layers{4, 3, 2, 1, 0};
        for (int i = 0; i < layers.size(); ++i)
            page.addSlot(i + 1, layers[i]);
        FailingMover mover(failingCall);
        const RenumberResult result = renumberSlots(page.table, page.folder, mover);
        // At least one refusal must be reported, or the FailingMover had no effect.
        QVERIFY(result.failedMoves > 0);
        // Every slot is still there with its own file (a mismatch would show as a negative entry).
        QTEST(page.usedOrder(), "order");
        QCOMPARE(page.files().size(), 5);
    }

    void exchangesWithoutTheFileSystemsHelp()
    {
        PageFixture page;
        page.writeFile(1, 0);
        page.writeFile(2, 0);
        // Swaps two files by renaming, without the mover's own exchange.
        QVERIFY(SlotFileMover::exchangeByRenames(slotFilePath(page.folder, 1), slotFilePath(page.folder, 2)));
        QCOMPARE(page.captionAt(1), QStringLiteral("s2"));
        QCOMPARE(page.captionAt(2), QStringLiteral("s1"));
        // Exactly the two original names remain, so the renames leave no third file behind.
        QCOMPARE(page.files(), (QStringList{QStringLiteral("1.xlk"), QStringLiteral("2.xlk")}));
    }
};

KYR_TEST_MAIN_CORE(SlotFilesTest)
#include "tst_slotfiles.moc"
