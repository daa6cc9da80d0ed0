// The library as programs use it: loaded from the program folder, called through its C export, with
// the chooser driven while it runs modally.
#include "common/Paths.h"
#include "filebrowser/FileBrowserClient.h"
#include "filebrowser/include/kyr_filebrowser.h"
#include "platform/FakeLog.h"
#include "platform/Folders.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLibrary>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace kyr;

namespace {

// Runs drive on the next modal window once it is shown, and cancels the window if drive left it open.
void whenShown(std::function<void(QDialog *)> drive, int attempts = 200)
{
    // The first try fires as soon as the event loop runs, which happens inside the modal call made
    // right after whenShown. Each retry waits 10 ms, so with the default 200 retries a window has
    // about two seconds to appear. If none appears, drive is dropped without running.
    QTimer::singleShot(attempts == 200 ? 0 : 10, qApp, [drive, attempts] {
        // QPointer becomes null if drive closes and deletes the window, so the check after drive
        // never touches a destroyed dialog.
        QPointer<QDialog> window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!window || !window->isVisible()) {
            if (attempts > 0)
                whenShown(drive, attempts - 1);
            return;
        }
        drive(window);
        // A failed QVERIFY or QCOMPARE inside drive returns from the lambda early. Rejecting here
        // ends the modal call, so the test fails instead of hanging.
        if (window && window->isVisible())
            window->reject();
    });
}

QComboBox *nameBox(QDialog *chooser)
{
    // findChild returns null when no child has this object name, and callers use the result
    // without checking it.
    return chooser->findChild<QComboBox *>(QStringLiteral("nameBox"));
}

void click(QDialog *chooser, const char *button)
{
    QTest::mouseClick(chooser->findChild<QWidget *>(button), Qt::LeftButton);
}

QStringList listed(QDialog *chooser)
{
    QStringList names;
    // Looked up by object name; the list is read in its shown order, so callers compare against an
    // exact order.
    const auto *list = chooser->findChild<QListWidget *>(QStringLiteral("fileList"));
    for (int i = 0; i < list->count(); ++i)
        names.append(list->item(i)->text());
    return names;
}

QString bufferText(const char16_t *buffer)
{
    // With no size given, fromUtf16 reads up to the first zero unit, so the buffer must hold a
    // terminator.
    return QString::fromUtf16(buffer);
}

} // namespace

class FileBrowserLibraryTest : public QObject
{
    Q_OBJECT

private:
    // One data root is shared by all test functions, so files written in initTestCase stay for the
    // whole run.
    test::TempDataRoot m_root;
    QString m_fixture;
    QString m_longFile;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // Joined without a separator, so this relies on path() ending with one, as filePath-style
        // names like "fixture/Sub" are also written relative to it.
        m_fixture = m_root.path() + QStringLiteral("fixture");
        QVERIFY(m_root.writeBytes(QStringLiteral("fixture/Sub/inner.txt"), "x"));
        QVERIFY(m_root.writeBytes(QStringLiteral("fixture/notes.txt"), "x"));
        // A 200-unit folder name plus a 104-unit file name gives a path of more than 300 units
        // below the root, which standardDialogRefusesLongPaths needs to exceed MaxPath.
        const QString deep = QStringLiteral("fixture/") + QString(200, u'a') + u'/' + QString(100, u'b') +
                             QStringLiteral(".txt");
        QVERIFY(m_root.writeBytes(deep, "x"));
        m_longFile = m_root.filePath(deep);
        // The library must sit in the program folder, the place exportGuardsItsArguments loads it
        // from.
        QVERIFY(QFileInfo::exists(programFolder() + QStringLiteral("libkyr.so")));
    }

    // Clearing before each test lets standardDialogRefusesLongPaths count only the entries its own
    // run records.
    void init() { fakelog::clear(); }

    void foldersKindReturnsTheCurrentFolder()
    {
        whenShown([this](QDialog *chooser) {
            QCOMPARE(chooser->findChild<QComboBox *>(QStringLiteral("typeBox"))->currentText(),
                     QStringLiteral("Folders"));
            // With the "***" pattern only folders are listed: notes.txt is left out, and the long
            // folder comes before Sub.
            QCOMPARE(listed(chooser), (QStringList{QString(200, u'a'), "Sub"}));
            click(chooser, "okButton");
        });
        QString path = m_fixture;
        QVERIFY(
            chooseWithFileBrowser(nullptr, path, QStringLiteral("***"), QStringLiteral("Save To Folder")));
        QCOMPARE(path, m_fixture);
    }

    void choosingClockReturnsClock()
    {
        whenShown([](QDialog *chooser) {
            const int clock = nameBox(chooser)->findText(QStringLiteral("@clock"));
            QVERIFY(clock >= 0);
            nameBox(chooser)->setCurrentIndex(clock);
            // setCurrentIndex does not emit activated, which Qt emits only for a user's choice, so
            // the test emits it by hand.
            emit nameBox(chooser)->activated(clock);
            QVERIFY(listed(chooser).isEmpty());
            click(chooser, "okButton");
        });
        QString path;
        QVERIFY(chooseWithFileBrowser(nullptr, path, QStringLiteral("*.exe"), QStringLiteral("Open")));
        QCOMPARE(path, QStringLiteral("@clock"));
    }

    void emptyNameKeepsTheBuffer()
    {
        whenShown([](QDialog *chooser) {
            nameBox(chooser)->setEditText(QString());
            click(chooser, "okButton");
            // OK with an empty name still closes the chooser, and the call then reports false with
            // the path unchanged.
            QVERIFY(!chooser->isVisible());
        });
        QString path = m_fixture + QStringLiteral("/Sub");
        QVERIFY(!chooseWithFileBrowser(nullptr, path, QStringLiteral("*.bmp"), QStringLiteral("Open")));
        QCOMPARE(path, m_fixture + QStringLiteral("/Sub"));
    }

    void secondCallWhileOpenReturnsAtOnce()
    {
        // Starting at true proves the nested call really ran and returned false, instead of never
        // being assigned.
        bool inner = true;
        bool innerShown = false;
        QString innerPath = m_fixture;
        whenShown([&](QDialog *chooser) {
            // Should a second chooser open after all, it is closed so that the test fails instead of waiting.
            QTimer::singleShot(100, chooser, [&innerShown, chooser] {
                // The timer is parented to the first chooser, so it is dropped if that chooser is
                // already gone after 100 ms.
                if (auto *other = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                    other != chooser) {
                    innerShown = true;
                    other->reject();
                }
            });
            // The nested call is made while the first chooser is running modally; it has to return
            // without showing a second window.
            inner = chooseWithFileBrowser(chooser, innerPath, QStringLiteral("*.*"), QStringLiteral("Again"));
            QVERIFY(chooser->isVisible());
            QCOMPARE(QApplication::activeModalWidget(), chooser);
            click(chooser, "cancelButton");
        });
        QString path = m_fixture;
        QVERIFY(!chooseWithFileBrowser(nullptr, path, QStringLiteral("*.*"), QStringLiteral("Open")));
        QVERIFY(!innerShown);
        QVERIFY(!inner);
        QCOMPARE(innerPath, m_fixture);
        QCOMPARE(path, m_fixture);

        // Once closed, the next call opens a chooser again.
        whenShown([](QDialog *chooser) { click(chooser, "okButton"); });
        // The reentry guard is released once the first chooser closes, so this call shows a
        // chooser and returns true on OK.
        QVERIFY(chooseWithFileBrowser(nullptr, path, QStringLiteral("*.*"), QStringLiteral("Open")));
    }

    void ownerWindowsDoNotReact()
    {
        QWidget owner;
        auto *button = new QPushButton(QStringLiteral("Browse"), &owner);
        owner.resize(200, 100);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        int clicks = 0;
        connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
        // The button is a direct child of the top-level owner, so its geometry centre is also a
        // position in the owner window's coordinates.
        const QPoint centre = button->geometry().center();

        whenShown([&](QDialog *chooser) {
            QCOMPARE(chooser->parentWidget(), &owner);
            // While the chooser is modal, this click must be blocked from reaching the owner's
            // button.
            QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, centre);
            click(chooser, "cancelButton");
        });
        QString path;
        QVERIFY(!chooseWithFileBrowser(&owner, path, QStringLiteral("*.*"), QStringLiteral("Open")));
        QCOMPARE(clicks, 0);
        // The same click after the chooser closes does reach the button, which shows that the
        // earlier position was right.
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, centre);
        QCOMPARE(clicks, 1);
    }

    void exportGuardsItsArguments()
    {
        QLibrary library(programFolder() + QStringLiteral("libkyr.so"));
        QVERIFY(library.load());
        const auto choose = reinterpret_cast<KyrGetOpenFileNameFunction>(library.resolve("pGetOpenFileName"));
        QVERIFY(choose);
        // No whenShown is armed before this call, so with a null buffer it must return 0 without
        // opening a window.
        QCOMPARE(choose(nullptr, nullptr, nullptr, u"*.*", u"Open"), 0);

        // No terminator in the buffer: the chooser starts at the root. An owner that is no widget of
        // this process is ignored.
        char16_t buffer[KYR_FILEBROWSER_PATH_UNITS];
        // Every unit is 'x', so the buffer holds no terminator for the export to find.
        std::fill(std::begin(buffer), std::end(buffer), u'x');
        whenShown([](QDialog *chooser) {
            QCOMPARE(chooser->parentWidget(), nullptr);
            QCOMPARE(nameBox(chooser)->currentText(), QStringLiteral("/"));
            click(chooser, "okButton");
        });
        int stranger = 0;
        // The owner argument is the address of an int rather than a widget. The null pattern and
        // title are also accepted. On OK the export writes "/" with a terminator.
        QCOMPARE(choose(nullptr, &stranger, buffer, nullptr, nullptr), 1);
        QCOMPARE(bufferText(buffer), QStringLiteral("/"));
        library.unload();
    }

    void standardDialogFillsTheBuffer()
    {
        char16_t buffer[MaxPath] = u"";
        // size() + 1 also copies the terminating zero that utf16() provides.
        std::copy_n(reinterpret_cast<const char16_t *>(m_fixture.utf16()), m_fixture.size() + 1, buffer);
        whenShown([this](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(files);
            // The "Text|*.txt" filter becomes the name filter "Text (*.txt)", and the dialog
            // starts in the folder held in the buffer.
            QCOMPARE(files->nameFilters(), QStringList{"Text (*.txt)"});
            QCOMPARE(QDir(files->directory()).absolutePath(), m_fixture);
            files->selectFile(m_fixture + QStringLiteral("/notes.txt"));
            dialog->accept();
        });
        QVERIFY(standardOpenFileDialog(nullptr, buffer, MaxPath, QStringLiteral("Text|*.txt"),
                                       QStringLiteral("Open")));
        QCOMPARE(bufferText(buffer), m_fixture + QStringLiteral("/notes.txt"));

        whenShown([](QDialog *dialog) { dialog->reject(); });
        // A rejected dialog leaves the buffer as the previous call filled it, and an empty filter
        // is accepted.
        QVERIFY(!standardOpenFileDialog(nullptr, buffer, MaxPath, QString(), QStringLiteral("Open")));
        QCOMPARE(bufferText(buffer), m_fixture + QStringLiteral("/notes.txt"));
    }

    void standardDialogRefusesLongPaths()
    {
        QVERIFY(m_longFile.size() >= MaxPath);
        char16_t buffer[MaxPath] = u"/start";
        whenShown([this](QDialog *dialog) {
            // The second whenShown is armed inside drive, so it catches the dialog when it
            // reappears after the refused path.
            qobject_cast<QFileDialog *>(dialog)->selectFile(m_longFile);
            dialog->accept();
            // Refused: the dialog comes back, and this time the user gives up.
            whenShown([](QDialog *again) { again->reject(); });
        });
        QVERIFY(!standardOpenFileDialog(nullptr, buffer, MaxPath, QString(), QStringLiteral("Open")));
        QCOMPARE(bufferText(buffer), QStringLiteral("/start"));
        // The refusal records exactly one entry, of kind "ask"; its text is not checked.
        QCOMPARE(fakelog::recorded().size(), 1);
        QCOMPARE(fakelog::recorded().first().kind, QStringLiteral("ask"));
    }
};

KYR_TEST_MAIN(FileBrowserLibraryTest)
#include "tst_filebrowser_library.moc"
