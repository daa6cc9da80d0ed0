// The protocol tables: every code once, and the documentation's tables naming exactly the table's codes.
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/TaskbarProtocol.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace kyr;

namespace {

// Duplicate codes collapse in the set, so a set smaller than its table means a code appears twice.
template <typename Table>
QSet<quint32> codesOf(const Table &table)
{
    QSet<quint32> codes;
    for (const protocol::CodeSpec &entry : table)
        codes.insert(entry.code);
    return codes;
}

// The codes in the first column of one of the documentation's tables (the first unless said): "40008, 40009"
// and "40014–40018" too.
QSet<quint32> documentedCodes(const QString &file, int table = 0)
{
    // A file that cannot be opened gives an empty set, which documentationNamesTheTable rejects
    // rather than passing on a trivially matching comparison.
    QFile doc(qEnvironmentVariable("KYR_SOURCE_DIR") + QStringLiteral("/docs/") + file);
    if (!doc.open(QIODevice::ReadOnly))
        return {};
    QSet<quint32> codes;
    bool inTable = false;
    int tablesPassed = 0;
    // Tables are counted by their runs of lines starting with '|': the first non-table line after
    // a run either ends the search (the run was the requested table) or moves the count on.
    for (const QString &line : QString::fromUtf8(doc.readAll()).split(u'\n')) {
        if (!line.startsWith(u'|')) {
            if (inTable && tablesPassed++ == table)
                break;
            inTable = false;
            continue;
        }
        inTable = true;
        if (tablesPassed != table)
            continue;
        // Because the line starts with '|', section 0 is empty and section 1 is the first column's
        // cell.
        const QString cell = line.section(u'|', 1, 1).trimmed();
        for (const QString &part : cell.split(u',', Qt::SkipEmptyParts)) {
            // Splits on an en dash or a hyphen, so "40014–40018" gives the ends 40014 and 40018
            // and inserts five codes.
            const QStringList ends = part.trimmed().split(QRegularExpression(QStringLiteral("[–-]")));
            bool firstOk = false, lastOk = false;
            const uint first = ends.value(0).toUInt(&firstOk);
            const uint last = ends.size() == 2 ? ends.at(1).toUInt(&lastOk) : first;
            // Header cells such as a column title and separator cells such as "---" fail to parse
            // as numbers and are skipped here.
            if (!firstOk || (ends.size() == 2 && !lastOk))
                continue;
            // A range written backwards, such as "5–3", inserts nothing.
            for (uint code = first; code <= last; ++code)
                codes.insert(code);
        }
    }
    return codes;
}

} // namespace

class ProtocolTest : public QObject
{
    Q_OBJECT

private slots:
    void codesAreUniqueAndSixteenBit()
    {
        const QSet<quint32> desktop = codesOf(desktopprotocol::Codes);
        QCOMPARE(qsizetype(desktop.size()), qsizetype(desktopprotocol::Codes.size()));
        const QSet<quint32> taskbar = codesOf(taskbarprotocol::Codes);
        QCOMPARE(qsizetype(taskbar.size()), qsizetype(taskbarprotocol::Codes.size()));
        // Checking the union covers both tables at once; the failure message names the offending
        // code.
        for (quint32 code : desktop + taskbar)
            QVERIFY2(code <= 0xFFFF, qPrintable(QString::number(code)));
        for (const protocol::CodeSpec &entry : desktopprotocol::Codes)
            QVERIFY(entry.argumentMin <= entry.argumentMax);
    }

    void documentationNamesTheTable_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSet<quint32>>("codes");
        QTest::newRow("desktop") << QStringLiteral("desktop-protocol.md") << codesOf(desktopprotocol::Codes);
        QTest::newRow("taskbar") << QStringLiteral("taskbar-protocol.md") << codesOf(taskbarprotocol::Codes);
    }

    void documentationNamesTheTable()
    {
        QFETCH(QString, file);
        QFETCH(QSet<quint32>, codes);
        const QSet<quint32> documented = documentedCodes(file);
        QVERIFY2(!documented.isEmpty(), qPrintable(file));
        // Two one-sided differences rather than one equality, so a failure shows whether the extra
        // codes are in the documentation or in the header.
        QCOMPARE(documented - codes, QSet<quint32>());
        QCOMPARE(codes - documented, QSet<quint32>());
    }

    // The taskbar's commands: one table in the header, the same numbers in the documentation's second table.
    void taskbarCommandsAreDocumented()
    {
        QSet<quint32> commands;
        for (const taskbarprotocol::CommandSpec &entry : taskbarprotocol::Commands)
            commands.insert(entry.command);
        // As with the codes, a smaller set means a repeated command number.
        QCOMPARE(qsizetype(commands.size()), qsizetype(taskbarprotocol::Commands.size()));
        // Index 1 selects the documentation's second table.
        QCOMPARE(documentedCodes(QStringLiteral("taskbar-protocol.md"), 1), commands);
        QVERIFY(!taskbarprotocol::isCommand(TaskbarVolumeLeft));
    }

    void pagesAndLayersPackIntoSixteenBits_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("layer");
        QTest::addColumn<qint64>("packed");
        // The layer takes the high 16 bits and the page the low: layer 1 gives 65536, plus page 2
        // makes 65538.
        QTest::newRow("page 2 layer 1") << 2 << 1 << qint64(65538);
        QTest::newRow("page 99 layer 99") << 99 << 99 << qint64(99 * 65536 + 99);
        // Only the low 16 bits survive: 0x10001 becomes page 1 and 0x10002 becomes layer 2, giving
        // 2 * 65536 + 1.
        QTest::newRow("cut to 16 bits") << 0x10001 << 0x10002 << qint64(2 * 65536 + 1);
        // A page of -1 keeps only its low 16 bits, 0xFFFF.
        QTest::newRow("negative page") << -1 << 0 << qint64(0xFFFF);
    }

    void pagesAndLayersPackIntoSixteenBits()
    {
        QFETCH(int, page);
        QFETCH(int, layer);
        QFETCH(qint64, packed);
        QCOMPARE(protocol::packPageLayer(page, layer), packed);
        // The page read back is the masked value, so -1 comes back as 65535.
        QCOMPARE(protocol::pageOf(packed), page & 0xFFFF);
        QCOMPARE(protocol::layerOf(packed), layer & 0xFFFF);
    }
};

QTEST_GUILESS_MAIN(ProtocolTest)
#include "tst_protocol.moc"
