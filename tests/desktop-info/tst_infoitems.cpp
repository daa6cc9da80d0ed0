/*
 * Checks how InfoItems expands desktop captions that start with a "#" word into values, against a
 * fixed set of values supplied by test::FixedValues. Each data row names a caption, a
 * space-separated list of value changes that apply() makes to a fresh FixedValues, and the text
 * expected back from InfoItems::instance().expand(). Other tests cover the 50-unit cut of long
 * results and how match() separates the bracketed picture from the word. Pictures and language
 * texts that do not fit their values come back as literal text rather than being formatted.
 */
#include "desktop/info/InfoItems.h"
#include "tests/desktop-info/FixedValues.h"
#include "tests/support/TestMain.h"

using namespace kyr;

// A change to the fixed values for one row: "field=value" pairs separated by blanks.
static void apply(test::FixedValues &values, const QString &changes)
{
    // Empty pieces from doubled blanks are skipped, so "tasks=3  overdue=2" still yields two
    // changes.
    for (const QString &change : changes.split(u' ', Qt::SkipEmptyParts)) {
        // section(u'=', 1) keeps everything after the first "=", so "text63=%s%n" gives the value
        // "%s%n", and a later "=" stays in the value; a piece with no "=" gives an empty value,
        // which toInt() turns into 0.
        const QString field = change.section(u'=', 0, 0);
        const QString value = change.section(u'=', 1);
        // An unrecognised field name stops the whole test run through qFatal, so a misspelled row
        // fails loudly instead of silently testing the default values.
        if (field == u"order")
            values.order = value.toInt();
        else if (field == u"unread")
            values.unread = value.toInt();
        else if (field == u"tasks")
            values.tasks = value.toInt();
        else if (field == u"overdue")
            values.overdue = value.toInt();
        else if (field == u"appointments")
            values.appointments = value.toInt();
        else if (field == u"level")
            values.batteryState.level = value.toInt();
        else if (field == u"flag")
            values.batteryState.flag = value.toInt();
        else if (field == u"text63")
            values.texts[63] = value;
        else
            qFatal("unknown field %s", qPrintable(field));
    }
}

// Runs every check against the one InfoItems::instance(), so the captions share whatever state
// that object keeps; only the FixedValues are new for each row.
class InfoItemsTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows pin the rules of expansion: the word matches in any case but only as a whole word,
    // an "order" of 1 puts the month first and 0 the day first, and a "[...]" picture replaces the
    // default wording with a printf-like or date format.
    void expandsCaptions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("changes");
        QTest::addColumn<QString>("expected");

        QTest::newRow("owner") << "#owner"
                               << ""
                               << "Ann Example";
        QTest::newRow("owner any case") << "#OWNER"
                                        << ""
                                        << "Ann Example";
        // "#owners" is left untouched because "owner" is followed by more letters.
        QTest::newRow("owner is a whole word") << "#owners"
                                               << ""
                                               << "#owners";
        QTest::newRow("page") << "#Virtual Page"
                              << ""
                              << "7";
        QTest::newRow("date month first") << "#date"
                                          << "order=1"
                                          << "Saturday, March 5";
        QTest::newRow("date day first") << "#date"
                                        << "order=0"
                                        << "Saturday, 5 March";
        QTest::newRow("date picture") << "#date[yyyy]"
                                      << ""
                                      << "2005";
        QTest::newRow("date weekday") << "#date[dddd]"
                                      << ""
                                      << "Saturday";
        QTest::newRow("current date day first") << "#current date"
                                                << "order=0"
                                                << "05 March, 2005";
        QTest::newRow("current date month first") << "#current date"
                                                  << "order=1"
                                                  << "March 05, 2005";
        // The default memory wording uses two decimals for both values, while the picture below
        // prints the same two values with one decimal each.
        QTest::newRow("memory") << "#memory"
                                << ""
                                << "300.50 MB / 1024.00 MB";
        QTest::newRow("memory picture") << "#memory[%0.1f of %0.1f MB free]"
                                        << ""
                                        << "300.5 of 1024.0 MB free";
        QTest::newRow("inbox one") << "#inbox"
                                   << "unread=1"
                                   << "1 Unread Message";
        QTest::newRow("inbox two") << "#inbox"
                                   << "unread=2"
                                   << "2 Unread Messages";
        // A negative count is still formatted, in the plural form, as "-1 Unread Messages".
        QTest::newRow("inbox without a store") << "#inbox"
                                               << "unread=-1"
                                               << "-1 Unread Messages";
        QTest::newRow("inbox picture") << "#inbox[Mail: %d]"
                                       << "unread=4"
                                       << "Mail: 4";
        // The battery rows fix the boundaries: 80 and 100 give high, 50 is still medium, 49 is low
        // and 24 is very low; a flag overrides the level word, as the charging, no battery and
        // unknown rows show.
        QTest::newRow("battery high") << "#battery"
                                      << "level=80"
                                      << "80% (high)";
        QTest::newRow("battery full on power") << "#battery"
                                               << "level=100"
                                               << "100% (high)";
        QTest::newRow("battery charging") << "#battery"
                                          << "level=100 flag=8"
                                          << "100% (charging)";
        QTest::newRow("battery medium") << "#battery"
                                        << "level=50"
                                        << "50% (medium)";
        QTest::newRow("battery low") << "#battery"
                                     << "level=49"
                                     << "49% (low)";
        QTest::newRow("battery very low") << "#battery"
                                          << "level=24"
                                          << "24% (very low)";
        QTest::newRow("no battery") << "#battery"
                                    << "level=100 flag=128"
                                    << "100% (no battery)";
        QTest::newRow("battery unknown") << "#battery"
                                         << "level=100 flag=255"
                                         << "100% (unknown)";
        // In a battery picture the %d takes the level and the %s takes the state word, so "42|low"
        // puts both into the caller's format.
        QTest::newRow("battery picture") << "#battery[%d|%s]"
                                         << "level=42"
                                         << "42|low";
        QTest::newRow("tasks one") << "#tasks"
                                   << "tasks=1"
                                   << "1 Task";
        QTest::newRow("tasks overdue") << "#tasks"
                                       << "tasks=3 overdue=2"
                                       << "3 Tasks, 2 Overdue";
        // A tasks picture takes the task count first and the overdue count second.
        QTest::newRow("tasks picture") << "#tasks[%d/%d]"
                                       << "tasks=3 overdue=2"
                                       << "3/2";
        QTest::newRow("appointments one") << "#appointments"
                                          << "appointments=1"
                                          << "1 Appointment";
        QTest::newRow("appointments none") << "#appointments"
                                           << "appointments=0"
                                           << "0 Appointments";
        // An unknown "#" word and a caption without "#" both come back unchanged.
        QTest::newRow("unknown word") << "#foo"
                                      << ""
                                      << "#foo";
        QTest::newRow("plain caption") << "Mail"
                                       << ""
                                       << "Mail";
        // An empty picture yields an empty string instead of falling back to the default wording.
        QTest::newRow("empty picture") << "#memory[]"
                                       << ""
                                       << "";

        // Pictures from themes and language texts that do not fit their values show as text.
        QTest::newRow("hostile %n") << "#memory[%n]"
                                    << ""
                                    << "%n";
        // Three %s with only a number to offer do not fit, so the picture is shown as it stands.
        QTest::newRow("hostile strings") << "#inbox[%s%s%s]"
                                         << "unread=3"
                                         << "%s%s%s";
        // Placeholders beyond the two tasks values stay as literal "%d" in the result, while the
        // first two are filled.
        QTest::newRow("too many placeholders") << "#tasks[%d %d %d %d]"
                                               << "tasks=3 overdue=1"
                                               << "3 1 %d %d";
        // A %s where the level number belongs makes the picture show as text, with its "%%" still
        // reduced to "%".
        QTest::newRow("text where a number is") << "#battery[%s%%]"
                                                << "level=42"
                                                << "%s%";
        // text63 replaces the language text that the default #tasks wording is built from; a text
        // with %s and %n is shown as it stands instead of being formatted.
        QTest::newRow("hostile language text") << "#tasks"
                                               << "tasks=5 text63=%s%n"
                                               << "%s%n";
    }

    void expandsCaptions()
    {
        QFETCH(QString, caption);
        QFETCH(QString, changes);
        QFETCH(QString, expected);
        test::FixedValues values;
        apply(values, changes);
        // Each row starts from default FixedValues, so changes from one row never carry into the
        // next.
        QCOMPARE(InfoItems::instance().expand(caption, values), expected);
    }

    // Results are cut to 50 units wherever they come from: an 80-character owner gives the first
    // 50 characters, and a picture of 70 characters plus "%d" gives a 50-unit result.
    void cutsTextsAtFiftyUnits()
    {
        test::FixedValues values;
        values.owner = QString(80, u'x');
        QCOMPARE(InfoItems::instance().expand(u"#owner", values), QString(50, u'x'));
        const QString longPicture = QStringLiteral("#inbox[") + QString(70, u'y') + QStringLiteral("%d]");
        QCOMPARE(InfoItems::instance().expand(longPicture, values).size(), 50);
    }

    // The picture runs from the "[" after the word to the caption's last character, whatever it is.
    void findsPictures_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("hasPicture");
        QTest::addColumn<QString>("picture");
        QTest::newRow("bracketed") << "#date[yyyy]" << true << "yyyy";
        // The final character is dropped even when it is not "]", so "#date[yyyy" yields the
        // picture "yyy".
        QTest::newRow("unclosed takes the last character") << "#date[yyyy" << true << "yyy";
        // A "[" at the very end gives a present but empty picture, not a missing one.
        QTest::newRow("bracket only") << "#date[" << true << "";
        // A caption with no "[" still matches the word; only the picture is absent.
        QTest::newRow("no bracket") << "#date yyyy" << false << "";
    }

    void findsPictures()
    {
        QFETCH(QString, caption);
        QFETCH(bool, hasPicture);
        QFETCH(QString, picture);
        // match() returns nothing for captions that name no item, so every row here must name a
        // known word.
        const std::optional<InfoMatch> found = InfoItems::instance().match(caption);
        QVERIFY(found);
        QCOMPARE(found->picture.has_value(), hasPicture);
        if (hasPicture)
            QCOMPARE(found->picture->toString(), picture);
    }
};

KYR_TEST_MAIN_CORE(InfoItemsTest)
#include "tst_infoitems.moc"
