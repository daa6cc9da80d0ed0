// The theme's plug-in files and the start marker: exact bytes, numbers out of range, names that would
// leave the Plugins folder.
#include "desktop/plugins/model/CrashMarker.h"
#include "desktop/plugins/model/PluginFile.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>

using namespace kyr;

namespace {

QByteArray utf16(const QString &text)
{
    // The expected bytes are the string's UTF-16 code units in memory order, without a byte-order
    // mark.
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives empty bytes, so a comparison with expected content fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPluginFile : public QObject
{
    Q_OBJECT

private slots:
    void writesExactBytes()
    {
        QTemporaryDir dir;
        PluginFile file;
        file.name = QStringLiteral("Clock");
        file.red = 10;
        file.green = 20;
        file.blue = 30;
        file.page = PluginFile::AllPages;
        file.top = 44;
        // write takes the theme folder and places the file at Plugins/<name>.plg.
        QVERIFY(file.write(dir.path()));
        const QString path = dir.filePath(QStringLiteral("Plugins/Clock.plg"));
        // AllPages is written as 999, the reserved line reads "None", and no newline follows it.
        QCOMPARE(fileBytes(path), utf16(QStringLiteral("Clock\n10 20 30 999 44\nNone")));
        const std::optional<PluginFile> back = PluginFile::read(path);
        QVERIFY(back);
        QCOMPARE(back->name, file.name);
        QCOMPARE(back->page, PluginFile::AllPages);
        QCOMPARE(back->top, 44);
        QCOMPARE(back->reserved, QStringLiteral("None"));
    }

    void reads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("top");

        QTest::newRow("default colour")
            << "Agenda\n-1 5 6 2 30\nNone" << true << "Agenda" << -1 << 5 << 2 << 30;
        QTest::newRow("names keep their case and spaces")
            << "my Item \n1 2 3 99 0\nNone" << true << "my Item " << 1 << 2 << 99 << 0;
        // A CR before the LF is stripped from each line.
        QTest::newRow("CR before LF") << "Clock\r\n1 2 3 1 0\r\nNone" << true << "Clock" << 1 << 2 << 1 << 0;
        // The reserved line is optional.
        QTest::newRow("no reserved line") << "Clock\n1 2 3 1 7" << true << "Clock" << 1 << 2 << 1 << 7;
        // Colours are clamped to 0..255 and a negative top to 0, rather than rejected.
        QTest::newRow("colours and top clamped")
            << "Clock\n-7 300 3 1 -50\nNone" << true << "Clock" << 0 << 255 << 1 << 0;
        QTest::newRow("top beyond any screen")
            << "Clock\n1 2 3 1 99999999\nNone" << true << "Clock" << 1 << 2 << 1 << PluginFile::MaxTop;
        // Page 0 and page 100 make the whole file invalid, while 99 is accepted above.
        QTest::newRow("page 0") << "Clock\n1 2 3 0 0\nNone" << false << "" << 0 << 0 << 0 << 0;
        QTest::newRow("page 100") << "Clock\n1 2 3 100 0\nNone" << false << "" << 0 << 0 << 0 << 0;
        // Fewer than five numbers make the file invalid.
        QTest::newRow("four numbers") << "Clock\n1 2 3 1\n" << false << "" << 0 << 0 << 0 << 0;
        QTest::newRow("no name") << "\n1 2 3 1 0\nNone" << false << "" << 0 << 0 << 0 << 0;
        QTest::newRow("empty") << "" << false << "" << 0 << 0 << 0 << 0;
    }

    void reads()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<PluginFile> file = PluginFile::parse(text);
        QCOMPARE(file.has_value(), valid);
        // For invalid rows the other columns are placeholders and are never read.
        if (!valid)
            return;
        QTEST(file->name, "name");
        QTEST(file->red, "red");
        QTEST(file->green, "green");
        QTEST(file->page, "page");
        QTEST(file->top, "top");
    }

    void pagesShown()
    {
        PluginFile file;
        file.page = 2;
        QVERIFY(file.showsOn(2));
        QVERIFY(!file.showsOn(1));
        file.page = PluginFile::AllPages;
        // AllPages matches any page number.
        QVERIFY(file.showsOn(1) && file.showsOn(99));
    }

    void refusesHostileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("parent") << QStringLiteral("..");
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("path") << QStringLiteral("../../User/Config/defaults");
        QTest::newRow("backslash") << QStringLiteral("a\\b");
        QTest::newRow("line end") << QStringLiteral("Clock\n1 2 3");
        QTest::newRow("nul") << QStringLiteral("Clo") + QChar(0) + QStringLiteral("ck");
        // One character over the limit: 32 characters are accepted in acceptsOrdinaryNames.
        QTest::newRow("33 characters") << QString(33, u'x');
    }

    void refusesHostileNames()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(!isValidItemName(name));
        // A refused name yields an empty path instead of a path outside Plugins.
        QVERIFY(pluginFilePath(dir.path(), name).isEmpty());
        PluginFile file;
        file.name = name;
        QVERIFY(!file.write(dir.path()));
        // A refused write creates nothing at all in the theme folder, not even the Plugins
        // directory.
        QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    void acceptsOrdinaryNames()
    {
        QVERIFY(isValidItemName(QString(32, u'x')));
        // Spaces, a dash and non-ASCII letters are allowed.
        QVERIFY(isValidItemName(QStringLiteral("Wetter – Köln")));
    }

    void markerNamesTheCulprit_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("suspects");
        QTest::newRow("crashed while loading the second")
            << QStringList{"loading A", "made A", "loading B"} << QStringList{"B"};
        QTest::newRow("crashed after all were made")
            << QStringList{"loading A", "made A", "loading B", "made B"} << QStringList{"A", "B"};
        QTest::newRow("nothing started") << QStringList{} << QStringList{};
    }

    void markerNamesTheCulprit()
    {
        QFETCH(QStringList, steps);
        QTemporaryDir dir;
        // The marker file sits in a Config subfolder of the temporary directory.
        CrashMarker marker(dir.filePath(QStringLiteral("Config/marker.dat")));
        QVERIFY(marker.suspects().isEmpty());
        for (const QString &step : steps) {
            // Takes the word after the first space, so "loading B" gives "B".
            const QString name = step.section(u' ', 1);
            QVERIFY(step.startsWith(QStringLiteral("loading")) ? marker.loading(name) : marker.made(name));
        }
        // The next start reads what this one left.
        QTEST(CrashMarker(marker.path()).suspects(), "suspects");
        marker.clear();
        // clear removes the file, so the next start finds no suspects.
        QVERIFY(!marker.exists());
        QVERIFY(CrashMarker(marker.path()).suspects().isEmpty());
    }
};

KYR_TEST_MAIN_CORE(TestPluginFile)
#include "tst_pluginfile.moc"
