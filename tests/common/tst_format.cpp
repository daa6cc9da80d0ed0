/*
 * Tests two text helpers. substitutePercentS puts a folder in place of each %s in a stored path
 * and leaves every other percent sequence as text. formatChecked fills a printf-style picture from
 * a list of FormatArg values, and any placeholder it will not fill stays as literal text. Each
 * _data slot builds the rows that its matching slot fetches and compares.
 */
#include "common/Format.h"
#include "tests/support/TestMain.h"

using namespace kyr;

class FormatTest : public QObject
{
    Q_OBJECT

private slots:
    void substitution_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("folder") << "%sThemes/Blue.png"
                                << "/opt/kyr/Themes/Blue.png";
        QTest::newRow("no placeholder") << "/t/Blue.png"
                                        << "/t/Blue.png";
        // Only %s is replaced here. %d, %n and %x come out as typed, and the final %s still gets
        // the folder, so the result is %d%n%x/ followed by /opt/kyr/.
        QTest::newRow("other conversions stay text") << "%d%n%x/%s"
                                                     << "%d%n%x//opt/kyr/";
        // This helper leaves a doubled percent as two signs, unlike formatChecked, where %%
        // becomes one.
        QTest::newRow("percent signs stay") << "100%%/%s"
                                            << "100%%//opt/kyr/";
        QTest::newRow("twice") << "%s|%s"
                               << "/opt/kyr/|/opt/kyr/";
    }

    void substitution()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QCOMPARE(substitutePercentS(stored, u"/opt/kyr/"), expected);
    }

    void checked_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QList<FormatArg>>("args");
        QTest::addColumn<QString>("expected");
        const QList<FormatArg> memory{qint64(42)};
        QTest::newRow("number and percent") << "#memory[%d%%]" << memory << "#memory[42%]";
        // Width 5 right-aligns 7 in five columns, the minus flag left-aligns 8 in four, and the
        // zero flag pads 9 to three digits.
        QTest::newRow("width and flags")
            << "[%5d|%-4d|%03d]" << QList<FormatArg>{qint64(7), qint64(8), qint64(9)} << "[    7|8   |009]";
        QTest::newRow("long and hex")
            << "%ld %x %X" << QList<FormatArg>{qint64(-5), qint64(255), qint64(255)} << "-5 ff FF";
        QTest::newRow("text") << "Delete %s?" << QList<FormatArg>{QStringLiteral("Blue")} << "Delete Blue?";
        QTest::newRow("wide text") << "%ls/%S" << QList<FormatArg>{QStringLiteral("a"), QStringLiteral("b")}
                                   << "a/b";
        QTest::newRow("precision cuts text") << "%.3s" << QList<FormatArg>{QStringLiteral("abcdef")} << "abc";
        // The expected 12.2 shows that 12.25 rounds down at one decimal.
        QTest::newRow("float") << "%.1f MB" << QList<FormatArg>{12.25} << "12.2 MB";
        QTest::newRow("integer as float") << "%.1f" << QList<FormatArg>{qint64(3)} << "3.0";
        // %n is left as text and takes no value, so 42 goes to the %d after it.
        QTest::newRow("%n is refused") << "%n%d" << memory << "%n42";
        // When a value's kind does not match its conversion, the placeholder is kept word for word
        // and nothing is printed for it.
        QTest::newRow("number for text is refused") << "%s" << memory << "%s";
        QTest::newRow("text for number is refused") << "%d" << QList<FormatArg>{QStringLiteral("x")} << "%d";
        // Once the values run out, each later placeholder stays as typed: the first %d takes 42,
        // and the second %d and the %s remain.
        QTest::newRow("extra placeholder") << "%d %d %s" << memory << "42 %d %s";
        QTest::newRow("star width refused") << "%*d" << memory << "%*d";
        QTest::newRow("unknown conversion") << "%q %p" << memory << "%q %p";
        QTest::newRow("trailing percent") << "50%" << QList<FormatArg>{} << "50%";
        QTest::newRow("extra values ignored") << "x" << memory << "x";
        // Width 999 is not honoured in full: the expected text is 997 spaces and then 42, 999
        // characters in all.
        QTest::newRow("huge width stays bounded") << "%999d" << memory << QString(997, u' ') + "42";
    }

    void checked()
    {
        QFETCH(QString, picture);
        QFETCH(QList<FormatArg>, args);
        QFETCH(QString, expected);
        QCOMPARE(formatChecked(picture, args), expected);
    }
};

KYR_TEST_MAIN_CORE(FormatTest)
#include "tst_format.moc"
