#include "library/include/KYRLib.h"

#include "common/protocol/WindowMessages.h"
#include "platform/FakeLog.h"
#include "platform/MessageBus.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QFileDialog>
#include <QImage>
#include <QTimer>

#include <memory>

using namespace kyr;

namespace {

QString fromUnits(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// A buffer filled with a marker, to see what a call writes.
struct PathBuffer
{
    // Four units past a path buffer's size, so a write beyond KYR_PATH_UNITS shows as a changed
    // marker.
    char16_t units[KYR_PATH_UNITS + 4];
    PathBuffer() { std::fill(std::begin(units), std::end(units), u'#'); }
    bool untouched() const
    {
        return std::all_of(std::begin(units), std::end(units), [](char16_t u) { return u == u'#'; });
    }
    QString text() const { return QString::fromUtf16(units); }
};

bool haveBus()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace

class KyrLibTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The language module loads once per process, from the data root when no desktop runs.
        m_root = std::make_unique<test::TempDataRoot>();
        // Its first word, Test, names the language, so Language/Test.lang below is the file that
        // gets loaded.
        QVERIFY(m_root->writeUtf16(QStringLiteral("Config/language.dat"), QStringLiteral("Test words")));
        // Id 300 is longer than a language text may be, and 301 has 299 units, to test truncation
        // and the caption buffer's size.
        QByteArray lang = "10\tFirst text\n11\tSecond text\n112\tError\n";
        lang += "300\t" + QByteArray(310, 'x') + "\n";
        lang += "301\t" + QByteArray(299, 'y') + "\n";
        QVERIFY(m_root->writeBytes(QStringLiteral("Language/Test.lang"), lang));
        // The no-desktop tests rely on no window named KYRTop existing yet.
        QVERIFY(!bus::windowExists(QStringLiteral("KYRTop")));
    }

    void languageTexts()
    {
        QVERIFY(KYR_GetLanguageHandle() != nullptr);
        const char16_t *first = KYR_LanguageString(10);
        const char16_t *caption = KYR_CaptionString(112);
        QCOMPARE(fromUnits(first), QStringLiteral("First text"));
        // The next call overwrites the text the first one returned; the caption buffer is apart.
        const char16_t *second = KYR_LanguageString(11);
        QCOMPARE(second, first);
        QCOMPARE(fromUnits(first), QStringLiteral("Second text"));
        QCOMPARE(fromUnits(caption), QStringLiteral("Error"));
        // A shorter text after a longer one leaves nothing of the longer behind.
        QCOMPARE(fromUnits(KYR_LanguageString(10)), QStringLiteral("First text"));
    }

    void longAndMissingTexts()
    {
        // 310 x's are cut to KYR_TEXT_UNITS - 1 units, while 299 y's come back whole as a caption.
        QCOMPARE(fromUnits(KYR_LanguageString(300)), QString(KYR_TEXT_UNITS - 1, u'x'));
        QCOMPARE(fromUnits(KYR_CaptionString(301)), QString(299, u'y'));
        // An unknown or negative id still gives a valid pointer, to an empty string.
        const char16_t *missing = KYR_LanguageString(4242);
        QVERIFY(missing != nullptr);
        QCOMPARE(fromUnits(missing), QString());
        QCOMPARE(fromUnits(KYR_CaptionString(-1)), QString());
    }

    void profileFolder()
    {
        PathBuffer buffer;
        // Returns the count of units written before the terminator: 4 for User.
        QCOMPARE(KYR_GetProfileFolder(buffer.units), 4);
        QCOMPARE(buffer.text(), QStringLiteral("User"));
    }

    void trashFolder_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("expected");
        // Without Config/trashfolder.pth, the folder is User/Trash under the data root. With the
        // file, only its first line is taken, and it ends at the newline, so a carriage return
        // before it stays.
        QTest::newRow("no file") << QByteArray() << "<root>User/Trash";
        QTest::newRow("first line") << test::utf16("/media/card/Trash\n/other") << "/media/card/Trash";
        QTest::newRow("carriage return stays") << test::utf16("/t/Trash\r\n") << "/t/Trash\r";
        QTest::newRow("no line end") << test::utf16("/t/Bin") << "/t/Bin";
    }

    void trashFolder()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, expected);
        const QString path = m_root->filePath(QStringLiteral("Config/trashfolder.pth"));
        // The data root is shared by the whole class, so the file is removed before and after each
        // row to keep the rows apart.
        QFile::remove(path);
        if (!file.isNull())
            QVERIFY(m_root->writeBytes(QStringLiteral("Config/trashfolder.pth"), file));
        expected.replace(QStringLiteral("<root>"), m_root->path());
        PathBuffer buffer;
        QCOMPARE(KYR_GetTrashFolder(buffer.units), int(expected.size()));
        QCOMPARE(buffer.text(), expected);
        QFile::remove(path);
    }

    void withoutDesktop()
    {
        // With no KYRTop window, the handle is 0, and each folder query returns 0 and writes
        // nothing.
        QCOMPARE(KYR_WindowHandle(), KYR_WindowId(0));
        for (auto query : {KYR_GetKYRFolder, KYR_GetThemeFolder, KYR_GetThemeRootFolder}) {
            PathBuffer buffer;
            QCOMPARE(query(buffer.units), 0);
            QVERIFY(buffer.untouched());
        }
        // Size 77 is left as passed, while the four parts, preset to 9, must come back adding to
        // 0.
        KYR_VersionInfo version{77, 9, 9, 9, 9};
        QCOMPARE(KYR_GetVersionEx(&version), 1);
        QCOMPARE(version.size, 77u);
        QCOMPARE(version.major + version.minor + version.build + version.fourth, 0u);
    }

    void foldersFromAStandInDesktop()
    {
        if (!haveBus())
            QSKIP("needs a private session bus (scripts/test.sh runs the tests under dbus-run-session)");
        WindowEndpoint desktop;
        WindowHandlers handlers;
        // Code 6677 answers with a 19-unit folder and 6678 with KYR_PATH_UNITS units, which leave
        // no room for a terminator. Any other code gets an empty string.
        handlers.text = [](quint32 code) {
            if (code == 6677)
                return QStringLiteral("/home/u/Themes/Blue");
            if (code == 6678)
                return QString(KYR_PATH_UNITS, u'a'); // one unit too long for a path buffer
            return QString();
        };
        QCOMPARE(desktop.claim(QStringLiteral("KYRTop"), handlers), WindowEndpoint::Claim::Owned);
        PathBuffer theme;
        QCOMPARE(KYR_GetThemeFolder(theme.units), 19);
        QCOMPARE(theme.text(), QStringLiteral("/home/u/Themes/Blue"));
        // The buffer's last unit, far past the 19-unit path, is 0 as well. The call fills all
        // KYR_PATH_UNITS units but none beyond.
        QCOMPARE(theme.units[KYR_PATH_UNITS - 1], u'\0');
        QCOMPARE(theme.units[KYR_PATH_UNITS], u'#'); // never past the buffer
        PathBuffer root;
        // A theme root too long to end in a terminator is refused with 0 and leaves the buffer
        // untouched.
        QCOMPARE(KYR_GetThemeRootFolder(root.units), 0);
        QVERIFY(root.untouched());
        PathBuffer installation;
        QCOMPARE(KYR_GetKYRFolder(installation.units), 0); // an empty answer is no folder
        QVERIFY(installation.untouched());
    }

    void lastError()
    {
        char16_t buffer[8];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        errno = ENOENT;
        // With room for 5 units, the message is cut to 4 units plus a terminator, so buffer[5]
        // keeps its marker. The call returns 0.
        QCOMPARE(KYR_GetLastError(buffer, 5), 0);
        QCOMPARE(QString::fromUtf16(buffer), QString::fromLocal8Bit(strerror(ENOENT)).left(4));
        QCOMPARE(buffer[5], u'#');
        buffer[0] = u'#';
        // A size of 0 writes nothing, not even a terminator.
        KYR_GetLastError(buffer, 0);
        QCOMPARE(buffer[0], u'#');
    }

    void showLastErrorUsesTheErrorCaption()
    {
        errno = EACCES;
        // The message is an ask call. Its caption, Error, is the text this test's language file
        // gives id 112, and its text is the system message for errno.
        QCOMPARE(KYR_ShowLastError(0), 0);
        // The fake message service records what it was asked to show.
        const auto calls = fakelog::readLogFile();
        QVERIFY(!calls.isEmpty());
        QCOMPARE(calls.last().kind, QStringLiteral("ask"));
        QCOMPARE(calls.last().values.value(0), QStringLiteral("Error"));
        QCOMPARE(calls.last().values.value(1), QString::fromLocal8Bit(strerror(EACCES)));
    }

    void bitmaps()
    {
        QImage picture(300, 150, QImage::Format_RGB32);
        picture.fill(qRgb(0, 128, 128));
        picture.setPixel(0, 0, qRgb(10, 20, 30));
        QVERIFY(picture.save(m_root->filePath(QStringLiteral("p.png")), "PNG"));
        const QString path = m_root->filePath(QStringLiteral("p.png"));
        KYR_Bitmap *bitmap = KYR_SHLoadDIBitmap(reinterpret_cast<const char16_t *>(path.utf16()));
        QVERIFY(bitmap);
        KYR_BitmapInfo info{};
        QCOMPARE(KYR_GetBitmapInfo(bitmap, &info), 1);
        QCOMPARE(info.width, 300); // the offscreen screen is larger
        QCOMPARE(info.height, 150);
        // Rows may be padded, so each row starts stride bytes after the one before, with at least
        // 4 bytes per pixel.
        QVERIFY(info.stride >= 300 * 4);
        const auto *pixels = reinterpret_cast<const quint32 *>(info.pixels);
        // The ordinary pixel keeps full alpha, while the key-coloured pixel beside it becomes an
        // all-zero word.
        QCOMPARE(pixels[0], quint32(qRgb(10, 20, 30)));
        QCOMPARE(pixels[1], 0u); // the transparent colour
        KYR_FreeBitmap(bitmap);
        // A missing file, a null path and a null bitmap give null or 0, and freeing null has no
        // effect.
        QCOMPARE(KYR_SHLoadDIBitmap(u"/no/such/picture.png"), nullptr);
        QCOMPARE(KYR_SHLoadDIBitmap(nullptr), nullptr);
        QCOMPARE(KYR_GetBitmapInfo(nullptr, &info), 0);
        KYR_FreeBitmap(nullptr);
    }

    // The dialog starts on the file the buffer names and gives back the one the user chose; a cancel
    // leaves the buffer as it was.
    void openFileDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }

    void openFileDialog()
    {
        QFETCH(bool, accept);
        QVERIFY(m_root->writeBytes(QStringLiteral("pick/one.bmp"), "x"));
        QVERIFY(m_root->writeBytes(QStringLiteral("pick/two.bmp"), "x"));
        const QString start = m_root->filePath(QStringLiteral("pick/one.bmp"));
        const QString chosen = m_root->filePath(QStringLiteral("pick/two.bmp"));
        PathBuffer buffer;
        // Copies the start path with its terminator, so the dialog opens on that file.
        std::copy_n(reinterpret_cast<const char16_t *>(start.utf16()), start.size() + 1, buffer.units);
        QString shownFolder;
        QString shownTitle;
        // KYR_GetOpenFileName shows the dialog modally and returns only when it closes. The choice
        // is therefore made from a zero-time timer that fires inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            shownFolder = dialog->directory().absolutePath();
            shownTitle = dialog->windowTitle();
            if (!accept) {
                dialog->reject();
                return;
            }
            dialog->selectFile(chosen);
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog checks the choice
        });
        const int result = KYR_GetOpenFileName(0, buffer.units, u"Pick", u"Pictures (*.bmp *.png)");
        QCOMPARE(shownTitle, QStringLiteral("Pick"));
        QCOMPARE(shownFolder, m_root->filePath(QStringLiteral("pick")));
        QCOMPARE(result, accept ? 1 : 0);
        QCOMPARE(buffer.text(), accept ? chosen : start);
    }

private:
    std::unique_ptr<test::TempDataRoot> m_root;
};

KYR_TEST_MAIN(KyrLibTest)
#include "tst_kyrlib.moc"
