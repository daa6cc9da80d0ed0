// The library in a GUI application without widgets (a QGuiApplication, as a QML or plain-window host
// has): icons and pictures work, and what would need widgets fails cleanly instead of aborting.
#include "library/include/KYRLib.h"

#include "platform/FileIcons.h"
#include "platform/MessageBus.h"
#include "tests/support/TestData.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QtTest>
#include <cerrno>

#include <memory>

using namespace kyr;

namespace {

const char16_t *units(const QString &text)
{
    return reinterpret_cast<const char16_t *>(text.utf16());
}

// Runs with the real device for the calls that would show a box or a dialog: without widgets none can
// appear, and nothing else is called.
class RealDevice
{
public:
    RealDevice() { qunsetenv("KYR_DEVICE"); }
    ~RealDevice() { qputenv("KYR_DEVICE", "fake"); }
    RealDevice(const RealDevice &) = delete;
    RealDevice &operator=(const RealDevice &) = delete;
};

} // namespace

class GuiOnlyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(!qobject_cast<QApplication *>(QCoreApplication::instance()));
        m_root = std::make_unique<test::TempDataRoot>();
    }

    // Without a theme icon the platform's icon is asked for; the widget style that the file icon
    // provider falls back on does not exist here.
    void platformIconFallback()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs a private session bus (scripts/test.sh runs the tests under dbus-run-session)");
        const QString themeRoot = m_root->filePath(QStringLiteral("Themes/Plain"));
        QVERIFY(QDir().mkpath(themeRoot + QStringLiteral("/Icons")));
        QVERIFY(m_root->writeBytes(QStringLiteral("files/notes.kyrunknown"), "x"));
        WindowEndpoint desktop;
        WindowHandlers handlers;
        handlers.text = [themeRoot](quint32 code) { return code == 6678 ? themeRoot : QString(); };
        QCOMPARE(desktop.claim(QStringLiteral("KYRTop"), handlers), WindowEndpoint::Claim::Owned);

        // An icon theme that has nothing: every lookup ends at the provider's standard icons.
        useIconTheme();
        const QString theme = QIcon::themeName();
        QIcon::setThemeName(QStringLiteral("kyr-no-such-theme"));
        const QString file = m_root->filePath(QStringLiteral("files/notes.kyrunknown"));
        KYR_Icon *none = KYR_GetCustomIcon(units(file), u".png", 0);
        KYR_DestroyIcon(none);
        QIcon::setThemeName(theme);

        // With the icon theme the platform's icon for the file's type comes back.
        const QString text = m_root->filePath(QStringLiteral("files/readme.txt"));
        QVERIFY(m_root->writeBytes(QStringLiteral("files/readme.txt"), "x"));
        KYR_Icon *icon = KYR_GetCustomIcon(units(text), u".png", 1);
        if (QIcon::hasThemeIcon(QStringLiteral("text-x-generic")))
            QVERIFY(icon != nullptr);
        KYR_DestroyIcon(icon);
    }

    void picturesFitTheScreen()
    {
        QVERIFY(QImage(2000, 100, QImage::Format_RGB32).save(m_root->filePath(QStringLiteral("wide.png"))));
        KYR_Bitmap *bitmap = KYR_SHLoadDIBitmap(units(m_root->filePath(QStringLiteral("wide.png"))));
        QVERIFY(bitmap);
        KYR_BitmapInfo info{};
        QCOMPARE(KYR_GetBitmapInfo(bitmap, &info), 1);
        const QSize screen = QGuiApplication::primaryScreen()->size();
        QCOMPARE(info.width, screen.width());
        KYR_FreeBitmap(bitmap);
    }

    void whatNeedsWidgetsFailsCleanly()
    {
        const RealDevice real;
        errno = ENOENT;
        QCOMPARE(KYR_ShowLastError(0), 0);
        QCOMPARE(KYR_ExecuteDirective(u"@new task"), 0);
        QCOMPARE(KYR_ExecuteDirective(u"@new appointment"), 0);
        char16_t buffer[KYR_PATH_UNITS] = u"/tmp";
        QCOMPARE(KYR_GetOpenFileName(0, buffer, u"Open", nullptr), 0);
        QCOMPARE(QString::fromUtf16(buffer), QStringLiteral("/tmp"));
    }

private:
    std::unique_ptr<test::TempDataRoot> m_root;
};

int main(int argc, char **argv)
{
    qputenv("KYR_DEVICE", "fake");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    GuiOnlyTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guionly.moc"
