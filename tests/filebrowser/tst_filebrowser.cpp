// The chooser and its model, driven in-process.
#include "filebrowser/FileBrowserDialog.h"
#include "filebrowser/FileBrowserModel.h"
#include "filebrowser/OpenFileFilter.h"
#include "platform/FakeLog.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using namespace kyr;
using namespace kyr::filebrowser;

namespace {

// Item texts in display order, so whole listings compare in one step.
QStringList texts(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names.append(list->item(i)->text());
    return names;
}

QStringList items(const QComboBox *box)
{
    QStringList names;
    for (int i = 0; i < box->count(); ++i)
        names.append(box->itemText(i));
    return names;
}

// Clicks the centre of the single item with exactly this text, scrolling first so its rectangle
// lies inside the viewport. The test fails if no item or several items match.
void tap(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(text));
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// A text with its embedded terminators, as the C interface passes open-file filters.
template <std::size_t N>
QString withNuls(const char16_t (&text)[N])
{
    // N counts the literal's final terminator, so N - 1 keeps every embedded NUL but drops the
    // last. For example, u"a\0b\0\0" has N 6 and gives the 5 characters a, NUL, b, NUL, NUL.
    return QString::fromUtf16(text, N - 1);
}

} // namespace

// All tests share one fixture folder made in initTestCase. The fake log is cleared before each
// test, so counts of recorded messages start at zero.
class FileBrowserTest : public QObject
{
    Q_OBJECT

private:
    test::TempDataRoot m_root;
    QString m_fixture;

    // A dialog shown over nothing; its widgets by name.
    struct Chooser
    {
        // The dialog is shown at once so its widgets have geometry to click. The default "*.*"
        // selects the all-files kind.
        explicit Chooser(const QString &start, const QString &filter = QStringLiteral("*.*"))
            : dialog(nullptr, start, filter, QStringLiteral("Open"))
        {
            dialog.show();
        }
        QComboBox *typeBox() { return dialog.findChild<QComboBox *>(QStringLiteral("typeBox")); }
        QComboBox *nameBox() { return dialog.findChild<QComboBox *>(QStringLiteral("nameBox")); }
        QListWidget *list() { return dialog.findChild<QListWidget *>(QStringLiteral("fileList")); }
        void click(const char *name) { QTest::mouseClick(dialog.findChild<QWidget *>(name), Qt::LeftButton); }
        FileBrowserDialog dialog;
    };

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_fixture = m_root.path() + QStringLiteral("fixture");
        // Mixed-case extensions check case-insensitive matching. ".hidden" appears in no expected
        // listing, and "tool" alone gets the owner execute bit below.
        for (const char *name :
             {"Sub/inner.txt", "alpha/x.png", "b.BMP", "c.png", "d.Png", "e.jpg", "notes.txt", "pkg.OLM",
              "plain", "run.lnk", "Web.desktop", ".hidden", "tool"})
            QVERIFY(m_root.writeBytes(QStringLiteral("fixture/") + QLatin1StringView(name), "x"));
        QVERIFY(QFile::setPermissions(m_fixture + QStringLiteral("/tool"), QFileDevice::ReadOwner |
                                                                               QFileDevice::WriteOwner |
                                                                               QFileDevice::ExeOwner));
        // A folder with a 200-character name holds one with a 100-character name, so opening the
        // inner one gives a path too long for the dialog to accept.
        const QString deep = QStringLiteral("fixture/") + QString(200, u'a') + u'/' + QString(100, u'b');
        QVERIFY(QDir().mkpath(m_root.filePath(deep)));
    }

    void init() { fakelog::clear(); }

    void startsOnItsKindAndLists_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("entries");
        const QString deep(200, u'a');
        const QStringList folders{deep, QStringLiteral("alpha"), QStringLiteral("Sub")};
        // Each row gives the start filter, the expected type-box index (-1 when no kind matches)
        // and the listing. Folders come first and each group is sorted without regard to case, as
        // "Web.desktop" after "tool" shows. Programs lists run.lnk, Web.desktop and the executable
        // "tool", but not "plain".
        QTest::newRow("programs") << "*.exe" << 0 << folders + QStringList{"run.lnk", "tool", "Web.desktop"};
        QTest::newRow("graphics") << "*.bmp" << 1 << folders + QStringList{"b.BMP", "c.png", "d.Png"};
        QTest::newRow("packages") << "*.olm" << 2 << folders + QStringList{"pkg.OLM"};
        QTest::newRow("all files") << "*.*" << 3
                                   << folders + QStringList{"b.BMP",     "c.png",      "d.Png", "e.jpg",
                                                            "notes.txt", "pkg.OLM",    "plain", "run.lnk",
                                                            "tool",      "Web.desktop"};
        // "***" lists the folders alone.
        QTest::newRow("folders") << "***" << 4 << folders;
        QTest::newRow("own pattern") << "*.txt" << -1 << folders + QStringList{"notes.txt"};
        // Only the first token picks the kind. Here the type box shows packages, yet the list
        // holds only the folders.
        QTest::newRow("first token wins") << "*.olm;*.*" << 2 << folders;
    }

    void startsOnItsKindAndLists()
    {
        QFETCH(QString, filter);
        QFETCH(int, kind);
        QFETCH(QStringList, entries);
        Chooser chooser(m_fixture, filter);
        QCOMPARE(chooser.typeBox()->currentIndex(), kind);
        QCOMPARE(texts(chooser.list()), entries);
        // The name box starts on the start folder itself.
        QCOMPARE(chooser.nameBox()->currentText(), m_fixture);
    }

    void typeBoxRefillsTheList()
    {
        Chooser chooser(m_fixture, QStringLiteral("***"));
        // "***" shows only the three folders; after the graphics kind is picked, its files follow
        // them.
        QCOMPARE(chooser.list()->count(), 3);
        chooser.typeBox()->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, so the test emits it as a user's choice would.
        emit chooser.typeBox()->activated(1);
        QCOMPARE(texts(chooser.list()).mid(3), (QStringList{"b.BMP", "c.png", "d.Png"}));
    }

    void nameBoxOffersPlacesRootFoldersAndDirectives()
    {
        Chooser programs(m_fixture, QStringLiteral("*.exe"));
        const QStringList entries = items(programs.nameBox());
        // The expected order is home, then the data root without its trailing slash, then root
        // folders, with the directive words last.
        QCOMPARE(entries.value(0), QDir::homePath());
        QCOMPARE(entries.value(1), QDir::cleanPath(m_root.path()));
        QVERIFY(entries.contains(QStringLiteral("/tmp")) || entries.contains(QStringLiteral("/usr")));
        QCOMPARE(entries.mid(entries.size() - directiveWords().size()), directiveWords());
        // The programs kind adds the 24 directive words. The graphics kind has none of them, so
        // its box is exactly 24 entries shorter.
        QCOMPARE(directiveWords().size(), 24);

        Chooser graphics(m_fixture, QStringLiteral("*.bmp"));
        QVERIFY(!items(graphics.nameBox()).contains(QStringLiteral("@clock")));
        QCOMPARE(items(graphics.nameBox()).size(), entries.size() - 24);
    }

    void rootEntriesPutPlacesFirst()
    {
        // Trailing slashes are dropped, and the empty entry and the repeated "/home/x" are
        // skipped. The start folder's subfolders follow in listing order.
        const QStringList entries = rootEntries(
            {QStringLiteral("/home/x/"), QString(), QStringLiteral("/data/kyr/"), QStringLiteral("/home/x")},
            m_fixture);
        QCOMPARE(entries, (QStringList{"/home/x", "/data/kyr", m_fixture + u'/' + QString(200, u'a'),
                                       m_fixture + "/alpha", m_fixture + "/Sub"}));
    }

    void tapOpensOnlyTheSelectedEntry()
    {
        // One tap only selects; a second tap on the selected item opens it. A file fills the name
        // box with its path and selects that text, while a folder is entered.
        Chooser chooser(m_fixture);
        tap(chooser.list(), QStringLiteral("notes.txt"));
        QCOMPARE(chooser.nameBox()->currentText(), m_fixture);
        tap(chooser.list(), QStringLiteral("notes.txt"));
        QCOMPARE(chooser.nameBox()->currentText(), m_fixture + QStringLiteral("/notes.txt"));
        QCOMPARE(chooser.nameBox()->lineEdit()->selectedText(), m_fixture + QStringLiteral("/notes.txt"));

        tap(chooser.list(), QStringLiteral("Sub"));
        QCOMPARE(chooser.dialog.currentFolder(), m_fixture);
        tap(chooser.list(), QStringLiteral("Sub"));
        QCOMPARE(chooser.dialog.currentFolder(), m_fixture + QStringLiteral("/Sub"));
        QCOMPARE(texts(chooser.list()), QStringList{"inner.txt"});
        QCOMPARE(chooser.nameBox()->currentText(), m_fixture + QStringLiteral("/Sub"));
        // A fresh list has nothing selected: the first tap only selects.
        tap(chooser.list(), QStringLiteral("inner.txt"));
        QCOMPARE(chooser.nameBox()->currentText(), m_fixture + QStringLiteral("/Sub"));
    }

    void upGoesOneFolderUp_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nested") << m_fixture + QStringLiteral("/Sub") << m_fixture;
        QTest::newRow("trailing slash") << m_fixture + QStringLiteral("/Sub/") << m_fixture;
        QTest::newRow("first level") << QStringLiteral("/usr") << QStringLiteral("/");
        QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/");
        QTest::newRow("empty is the root") << QString() << QStringLiteral("/");
        QTest::newRow("directive") << QStringLiteral("@clock") << QStringLiteral("/");
    }

    void upGoesOneFolderUp()
    {
        QFETCH(QString, start);
        QFETCH(QString, shown);
        Chooser chooser(start, QStringLiteral("***"));
        chooser.click("upButton");
        QCOMPARE(chooser.nameBox()->currentText(), shown);
        QCOMPARE(chooser.dialog.currentFolder(), shown);
        if (shown == u"/")
            QVERIFY(texts(chooser.list()).contains(QStringLiteral("usr")));
    }

    void directiveListsNothing()
    {
        Chooser chooser(m_fixture, QStringLiteral("*.exe"));
        const int clock = chooser.nameBox()->findText(QStringLiteral("@clock"));
        QVERIFY(clock > 0);
        chooser.nameBox()->setCurrentIndex(clock);
        emit chooser.nameBox()->activated(clock);
        QCOMPARE(chooser.list()->count(), 0);
        QCOMPARE(chooser.nameBox()->currentText(), QStringLiteral("@clock"));
        chooser.click("okButton");
        QCOMPARE(chooser.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(chooser.dialog.chosenText(), QStringLiteral("@clock"));
    }

    void pathsLongerThanTheBufferAreRefused()
    {
        // longFolder itself is within the limit, but the inner 100-character folder pushes past
        // it. The second tap tries to open it, the dialog refuses with one "ask" message, and the
        // folder stays unchanged.
        const QString longFolder = m_fixture + u'/' + QString(200, u'a');
        Chooser chooser(longFolder, QStringLiteral("***"));
        tap(chooser.list(), QString(100, u'b'));
        tap(chooser.list(), QString(100, u'b'));
        QCOMPARE(chooser.dialog.currentFolder(), longFolder);
        QCOMPARE(fakelog::recorded().size(), 1);
        QCOMPARE(fakelog::recorded().first().kind, QStringLiteral("ask"));

        // Typing the same too-long path and pressing OK is refused too, with a second message. Cut
        // to 259 characters it is accepted and returned as the chosen text.
        const QString tooLong = longFolder + u'/' + QString(100, u'b');
        chooser.nameBox()->setEditText(tooLong);
        chooser.click("okButton");
        QVERIFY(chooser.dialog.isVisible());
        QCOMPARE(fakelog::recorded().size(), 2);
        chooser.nameBox()->setEditText(tooLong.left(259));
        chooser.click("okButton");
        QCOMPARE(chooser.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(chooser.dialog.chosenText(), tooLong.left(259));
    }

    void emptyNameCancels()
    {
        Chooser chooser(m_fixture);
        // OK with an empty name closes the dialog as rejected.
        chooser.nameBox()->setEditText(QString());
        chooser.click("okButton");
        QVERIFY(!chooser.dialog.isVisible());
        QCOMPARE(chooser.dialog.result(), int(QDialog::Rejected));
    }

    void parentFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("parent");
        // ".." is resolved first, so "/a/b/../c" becomes "/a/c" with parent "/a". Both the root
        // and a relative path give "/".
        QTest::newRow("two levels") << "/a/b"
                                    << "/a";
        QTest::newRow("dotted") << "/a/b/../c"
                                << "/a";
        QTest::newRow("first level") << "/a"
                                     << "/";
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("relative") << "a/b"
                                  << "/";
    }

    void parentFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, parent);
        QCOMPARE(filebrowser::parentFolder(folder), parent);
    }

    void openFileFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("qt");
        // Label and pattern pairs are separated by NULs and end with a double NUL. Semicolons
        // between patterns become spaces, and "*.*" becomes "*".
        QTest::newRow("pairs") << withNuls(u"Pictures\0*.bmp;*.png\0All\0*.*\0\0")
                               << QStringList{"Pictures (*.bmp *.png)", "All (*)"};
        // Bar-separated pairs. A label that already carries a parenthesised list ends up with a
        // single list using spaces, while "Packages" gets one added.
        QTest::newRow("bars") << "Programs (*.exe;*.lnk)|*.exe;*.lnk|Packages|*.olm"
                              << QStringList{"Programs (*.exe *.lnk)", "Packages (*.olm)"};
        // A label without patterns yields no filter, and a filter already in Qt form passes
        // through unchanged.
        QTest::newRow("missing patterns") << "Pictures|" << QStringList{};
        QTest::newRow("qt filter") << "Images (*.png)" << QStringList{"Images (*.png)"};
        QTest::newRow("empty") << QString() << QStringList{};
    }

    void openFileFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, qt);
        QCOMPARE(qtNameFilters(filter), qt);
    }
};

KYR_TEST_MAIN(FileBrowserTest)
#include "tst_filebrowser.moc"
