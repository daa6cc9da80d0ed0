// The launcher's window on fixture folders (offscreen, with the fakes): what it lists and shows, what a
// tap opens, the remembered folder, the debounced refresh, the commands that ask the user, and the
// appearance dialog.
#include "common/Shortcut.h"
#include "common/TextWriter.h"
#include "common/config/TouchConfig.h"
#include "desktop/render/PictureStore.h"
#include "launcher/AppearanceDialog.h"
#include "launcher/LauncherBars.h"
#include "launcher/LauncherLook.h"
#include "launcher/LauncherModel.h"
#include "launcher/LauncherView.h"
#include "launcher/LauncherWindow.h"
#include "launcher/model/LauncherAppearance.h"
#include "library/icons/ThemeIcons.h"
#include "library/widgets/LockGate.h"
#include "platform/AskService.h"
#include "platform/Folders.h"
#include "tests/lock/PadDriver.h"
#include "tests/support/FakeCalls.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

using namespace kyr;

namespace {

// Creates missing parent folders first, so nested entries such as Sub/inner.txt can be written
// directly. Every file gets the same one-line shell script as content. With executable set, the
// owner execute bit is added to the existing permissions. A failing QVERIFY here records the
// failure and returns from this helper only, so the calling test keeps running.
void writeFile(const QString &path, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    if (executable)
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
}

// Builds a one-colour 40×30 opaque picture. The tests read pixel (5,5), which lies inside it, and
// compare colours after a PNG save and reload.
QImage solidPicture(QColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Gathers the recorded fake calls of kind "ask", joining each call's values with '|', so a test
// can search the wording the user would have been asked or told. The list keeps recording order,
// so front() is the first question.
QStringList askedTexts()
{
    QStringList texts;
    for (const FakeCall &call : fakelog::recorded()) {
        if (call.kind == u"ask")
            texts << call.values.join(u'|');
    }
    return texts;
}

} // namespace

// Each test function gets a fresh temporary data root from init() and loses it in cleanup(). The
// helpers build a LauncherSetup over that root and read the window's model by label or file name.
class TestLauncherWindow : public QObject
{
    Q_OBJECT

private:
    // Owned raw pointer, created in init() and deleted in cleanup(), so no test sees files left
    // behind by another.
    test::TempDataRoot *m_root = nullptr;
    QString m_folder;
    QString m_theme;

    // Trash goes under User/Trash in the data root, and themeRoot is the theme folder's parent
    // (Themes/Test). With startedWithFolder false, startFolder is left empty, so the window has to
    // find its folder another way; theLastFolderIsRememberedUnlessOneWasGiven relies on this.
    LauncherSetup setup(bool startedWithFolder = true) const
    {
        LauncherSetup s;
        s.themeFolder = m_theme;
        s.themeRoot = QFileInfo(m_theme).absolutePath();
        s.dataRoot = m_root->path();
        s.trashFolder = m_root->filePath(QStringLiteral("User/Trash"));
        s.startFolder = startedWithFolder ? m_folder : QString();
        s.startedWithFolder = startedWithFolder;
        return s;
    }

    // Labels come out in model order, so comparing against a literal list also checks sorting.
    QStringList shownLabels(const LauncherWindow &window) const
    {
        QStringList labels;
        for (const LauncherItem &item : window.model()->items())
            labels << item.label;
        return labels;
    }

    // When fileName has no row, rowOf gives -1, and a shared static default item is returned
    // instead of calling at(-1).
    const LauncherItem &itemNamed(const LauncherWindow &window, const QString &fileName) const
    {
        const int row = window.model()->rowOf(fileName);
        static const LauncherItem none;
        return row >= 0 ? window.model()->items().at(row) : none;
    }

private slots:
    // Clears the fake-call log before building the fixture, so launches and questions recorded by
    // an earlier test are not counted. The Work folder gets an executable, a package, a plain
    // folder, a folder holding olm.def, and three shortcuts: to the Sub folder, to the launcher
    // with Sub as its folder, and to Tool.exe.
    void init()
    {
        fakelog::clear();
        m_root = new test::TempDataRoot;
        m_folder = m_root->filePath(QStringLiteral("Work"));
        // Tests that need a desktop picture add ".png" to this path, so the picture sits beside
        // the theme folder, inside Themes/Test.
        m_theme = m_root->filePath(QStringLiteral("Themes/Test/Test"));
        QDir().mkpath(m_theme);
        writeFile(m_folder + QStringLiteral("/Tool.exe"), true);
        writeFile(m_folder + QStringLiteral("/Blue.olm"));
        writeFile(m_folder + QStringLiteral("/Sub/inner.txt"));
        writeFile(m_folder + QStringLiteral("/Night/olm.def"));
        QVERIFY(writeShortcutFile(m_folder + QStringLiteral("/To Sub.lnk"),
                                  Shortcut{33, m_folder + QStringLiteral("/Sub"), {}}));
        QVERIFY(writeShortcutFile(m_folder + QStringLiteral("/Mine.lnk"),
                                  folderShortcut(m_root->path() + QStringLiteral("KYRLauncher.exe"),
                                                 m_folder + QStringLiteral("/Sub"))));
        QVERIFY(writeShortcutFile(m_folder + QStringLiteral("/Run.lnk"),
                                  Shortcut{33, m_folder + QStringLiteral("/Tool.exe"), {}}));
    }

    void cleanup()
    {
        delete m_root;
        m_root = nullptr;
    }

    // The expected order puts the two folders first, then the three shortcuts by name, then Tool
    // and Blue. In the default mode the labels drop .lnk, .exe and .olm, and Sub/inner.txt is not
    // listed because it lies one level down.
    void listsTheFolderWithIconsAndBars()
    {
        LauncherWindow window(setup());
        QCOMPARE(window.currentFolder(), m_folder);
        QCOMPARE(shownLabels(window), (QStringList{"Sub", "Night", "Mine", "Run", "To Sub", "Tool", "Blue"}));
        // Each named row must carry a non-null pixmap in DecorationRole. The name is passed as the
        // failure message, so a failure says which entry lacked an icon.
        for (const QString &name :
             {QStringLiteral("Sub"), QStringLiteral("Night"), QStringLiteral("Blue.olm")}) {
            const QModelIndex index = window.model()->index(window.model()->rowOf(name));
            QVERIFY2(!index.data(Qt::DecorationRole).value<QPixmap>().isNull(), qPrintable(name));
        }
        // The top bar shows the full path, while the window title is only the last folder name
        // ("Work").
        QCOMPARE(window.findChild<LauncherTopBar *>()->text(), m_folder);
        QVERIFY(window.findChild<LauncherBottomBar *>()->text().contains(QStringLiteral("free")));
        QCOMPARE(window.windowTitle(), QStringLiteral("Work"));
    }

    // folderAfter is appended to the Work folder path, and an empty value means the window stays
    // where it was. launch is relative to the data root, and a "ROOT/" inside it is also replaced
    // by the root. For example, the package row expects root + "Unpackage.exe|" + root +
    // "Work/Blue.olm". The launcher shortcut (Mine.lnk) counts as a folder: it opens Sub and
    // starts nothing.
    void aTapOpensWhatTheEntryIs_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("folderAfter"); // relative to the fixture folder
        QTest::addColumn<QString>("launch");      // "" when nothing is started
        QTest::newRow("folder") << "Sub"
                                << "/Sub"
                                << "";
        QTest::newRow("shortcut to a folder") << "To Sub.lnk"
                                              << "/Sub"
                                              << "";
        QTest::newRow("launcher shortcut") << "Mine.lnk"
                                           << "/Sub"
                                           << "";
        QTest::newRow("program") << "Tool.exe"
                                 << ""
                                 << "Work/Tool.exe";
        QTest::newRow("shortcut to a program") << "Run.lnk"
                                               << ""
                                               << "Work/Run.lnk";
        QTest::newRow("package") << "Blue.olm"
                                 << ""
                                 << "Unpackage.exe|ROOT/Work/Blue.olm";
    }

    // A tap goes through openItem directly with the model's item, so no mouse handling is involved
    // here.
    void aTapOpensWhatTheEntryIs()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, folderAfter);
        QFETCH(QString, launch);
        LauncherWindow window(setup());
        window.openItem(itemNamed(window, fileName));
        QCOMPARE(window.currentFolder(), m_folder + folderAfter);
        // The root path ends with a separator, which is why "Work/Tool.exe" is appended to it
        // directly.
        const QString root = m_root->path();
        QCOMPARE(test::recordedLaunches(), launch.isEmpty()
                                               ? QStringList()
                                               : QStringList{root + QString(launch).replace("ROOT/", root)});
    }

    // Night's olm.def is replaced with two text lines before the window is made. Opening Night
    // then hides the window, starts KYR.exe with SWITCH, and leaves the current folder's path in
    // User/Config/switch.dat.
    void aThemeFolderSwitchesTheShellAndCloses()
    {
        QFile::remove(m_folder + QStringLiteral("/Night/olm.def"));
        QVERIFY(writeTextFile(m_folder + QStringLiteral("/Night/olm.def"), u"Disabled\nNight.png"));
        LauncherWindow window(setup());
        window.show();
        window.openItem(itemNamed(window, QStringLiteral("Night")));
        QVERIFY(!window.isVisible());
        QCOMPARE(test::recordedLaunches(), QStringList{m_root->path() + QStringLiteral("KYR.exe|SWITCH")});
        QCOMPARE(readTextFile(m_root->filePath(QStringLiteral("User/Config/switch.dat"))), m_folder);
    }

    // A locked shell asks for the PIN before a theme switch: refused, nothing is switched.
    void aLockedShellAsksBeforeSwitching()
    {
        // The shell is locked by writing TouchSettings with locked = 1 and setting the PIN 2468,
        // changed from an empty one. Each opening of Night then must show exactly one PIN pad,
        // which padsSeen counts.
        QVERIFY(writeTextFile(m_folder + QStringLiteral("/Night/olm.def"), u"Disabled\nNight.png"));
        QVERIFY(QDir().mkpath(m_root->filePath(QStringLiteral("User/Config"))));
        TouchSettings touch;
        touch.locked = 1;
        QVERIFY(touch.write(TouchSettings::filePath(m_root->path())));
        QVERIFY(LockGate(m_root->path()).pins().change({}, QStringLiteral("2468")));
        LauncherWindow window(setup());
        window.show();
        {
            // A driver with no PINs refuses the pad. The braces destroy it before the granting
            // driver is created, so each opening meets one driver. After the refusal the window
            // stays visible and nothing is launched.
            test::PadDriver refused(QStringList{});
            window.openItem(itemNamed(window, QStringLiteral("Night")));
            QCOMPARE(refused.padsSeen, 1);
        }
        QVERIFY(window.isVisible());
        QCOMPARE(test::recordedLaunches(), QStringList());
        test::PadDriver granted(QStringList{QStringLiteral("2468")});
        window.openItem(itemNamed(window, QStringLiteral("Night")));
        QCOMPARE(granted.padsSeen, 1);
        QCOMPARE(test::recordedLaunches(), QStringList{m_root->path() + QStringLiteral("KYR.exe|SWITCH")});
    }

    // A window given a start folder must not create kyrcache.dat when it moves. A window started
    // without one restores the remembered Work folder and writes where it ended up when it is
    // destroyed.
    void theLastFolderIsRememberedUnlessOneWasGiven()
    {
        {
            LauncherWindow window(setup(true));
            window.openFolder(m_folder + QStringLiteral("/Sub"));
        }
        QVERIFY(!QFile::exists(m_root->filePath(QStringLiteral("kyrcache.dat"))));
        {
            QVERIFY(writeLastFolder(m_root->filePath(QStringLiteral("kyrcache.dat")), m_folder));
            LauncherWindow window(setup(false));
            QCOMPARE(window.currentFolder(), m_folder);
            window.openFolder(m_folder + QStringLiteral("/Sub"));
            // The first goUp() returns to Work and the second reaches the data root.
            window.goUp();
            window.goUp();
        }
        // The remembered path has no trailing separator: a root of ".../R/" is stored as ".../R".
        QCOMPARE(readLastFolder(m_root->filePath(QStringLiteral("kyrcache.dat"))), m_root->path().chopped(1));
        LauncherWindow missing(setup(true));
        missing.openFolder(m_root->filePath(QStringLiteral("gone")));
        // Opening a folder that does not exist leaves the window at "/".
        QCOMPARE(missing.currentFolder(), QStringLiteral("/"));
    }

    // A hundred files written in a burst must all appear, which QTRY waits for. After waiting two
    // refill delays so any pending refill has fired, at most two refills may have run for the
    // whole burst. The failure message is the actual refill count.
    void aBurstOfChangesRefillsOnce()
    {
        LauncherWindow window(setup());
        const int before = window.refillCount();
        const int rows = window.model()->rowCount();
        // Written without the executable bit, yet still expected as one new row each (rows + 100).
        for (int i = 0; i < 100; ++i)
            writeFile(m_folder + QStringLiteral("/p%1.exe").arg(i));
        QTRY_COMPARE(window.model()->rowCount(), rows + 100);
        QTest::qWait(LauncherWindow::RefillDelayMs * 2);
        QVERIFY2(window.refillCount() - before <= 2,
                 qPrintable(QString::number(window.refillCount() - before)));
    }

    // Each deleteItem consumes one queued answer, so an answer is queued before each call. "No"
    // leaves the file in place. "Yes" moves it into User/Trash under the same name and drops its
    // row, and the question names the file.
    void deleteAsksFirstAndUsesTheTrash()
    {
        LauncherWindow window(setup());
        queueFakeAnswer(Answer::No);
        window.deleteItem(itemNamed(window, QStringLiteral("Tool.exe")));
        QVERIFY(QFile::exists(m_folder + QStringLiteral("/Tool.exe")));
        queueFakeAnswer(Answer::Yes);
        window.deleteItem(itemNamed(window, QStringLiteral("Tool.exe")));
        QVERIFY(!QFile::exists(m_folder + QStringLiteral("/Tool.exe")));
        QVERIFY(QFile::exists(m_root->filePath(QStringLiteral("User/Trash/Tool.exe"))));
        QCOMPARE(window.model()->rowOf(QStringLiteral("Tool.exe")), -1);
        QVERIFY(askedTexts().front().contains(QStringLiteral("Tool.exe")));
    }

    // Sub is copied, then pasted while Sub itself is open. The paste is refused: the clipboard
    // ends up empty, Sub still holds only inner.txt, and the user is told with a message
    // containing "inside itself".
    void aPasteIntoItselfIsRefusedAndTold()
    {
        LauncherWindow window(setup());
        window.copyItem(itemNamed(window, QStringLiteral("Sub")));
        window.openFolder(m_folder + QStringLiteral("/Sub"));
        window.paste();
        QVERIFY(window.clipboard().isEmpty());
        QCOMPARE(QDir(m_folder + QStringLiteral("/Sub")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{"inner.txt"});
        QVERIFY(askedTexts().join(u'\n').contains(QStringLiteral("inside itself")));
    }

    // In All mode, Tool.exe is listed under its full file name and "$.folder" is not listed.
    // Switching back to Programs gives the label without its extension again.
    void showAllIsKeptInTheFolder()
    {
        LauncherWindow window(setup());
        window.setDisplayMode(DisplayMode::All);
        QCOMPARE(window.displayMode(), DisplayMode::All);
        QVERIFY(window.model()->rowOf(QStringLiteral("Tool.exe")) >= 0);
        QCOMPARE(itemNamed(window, QStringLiteral("Tool.exe")).label, QStringLiteral("Tool.exe"));
        QCOMPARE(window.model()->rowOf(QStringLiteral("$.folder")), -1);
        window.setDisplayMode(DisplayMode::Programs);
        QCOMPARE(itemNamed(window, QStringLiteral("Tool.exe")).label, QStringLiteral("Tool"));
    }

    // The window is shown and exposed so visualRect gives the real cell of Tool.exe on the
    // viewport.
    void holdingAnEntryShowsItsMenuAndOpensNothing()
    {
        LauncherWindow window(setup());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LauncherView *view = window.view();
        const QRect cell =
            view->visualRect(window.model()->index(window.model()->rowOf(QStringLiteral("Tool.exe"))));
        QStringList shown;
        // Started before the press, this timer fires 300 ms after the hold time has passed. It
        // copies the action texts of the open popup menu, where separators read as empty strings,
        // then closes the menu so the test can go on and release the button.
        QTimer::singleShot(LauncherView::HoldMs + 300, this, [&shown] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (const QAction *action : menu->actions())
                    shown << action->text();
                menu->close();
            }
        });
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, cell.center());
        // Waits up to 3000 ms, which covers the hold time plus the 300 ms margin.
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 3000);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(shown, (QStringList{"Send To", "", "Cut", "Copy", "", "Delete", "Rename"}));
        QCOMPARE(test::recordedLaunches(), QStringList());

        // A short tap on the same entry starts it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        // The click after the hold launches Tool.exe once, so the earlier hold recorded nothing.
        QCOMPARE(test::recordedLaunches(), QStringList{m_root->path() + QStringLiteral("Work/Tool.exe")});
    }

    // A 7×5 gradient, tinted at strength 35, must match the library's translucent drawing of a
    // solid colour layer at level 65 (100 - 35) over it. Both sides are compared as RGB32. A tint
    // strength of 0 must return the picture unchanged.
    void theTintMatchesTheLibrarysTranslucentDrawing()
    {
        QImage picture(7, 5, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 37, y * 51, 200 - x * 9));
        const QColor colour(10, 200, 90);
        QImage expected = picture.convertToFormat(QImage::Format_ARGB32);
        QImage over(picture.size(), QImage::Format_ARGB32);
        over.fill(colour);
        QVERIFY(drawTranslucent(expected, over, 0, 0, 0, 0, 100 - 35, 7, 5, 0x00808000));
        QCOMPARE(tintedPicture(picture, colour, 35).convertToFormat(QImage::Format_RGB32),
                 expected.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(tintedPicture(picture, colour, 0), picture);
    }

    // The view draws what lies behind the icons as the look lays it out: the plain colour, the launcher's
    // own picture stretched over the window, or the desktop picture from the window's corner (with the
    // colour where the picture does not reach or lets it through).
    void theViewDrawsTheBackdropOfTheLook_data()
    {
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("translucent");
        QTest::addColumn<int>("transparency");
        QTest::addColumn<QString>("ownName");
        QTest::newRow("desktop picture, tinted") << false << false << 40 << QString();
        QTest::newRow("desktop picture, translucent") << false << true << 0 << QString();
        QTest::newRow("own picture") << true << false << 0 << QStringLiteral("Background.png");
        QTest::newRow("own picture, name in other case")
            << true << false << 0 << QStringLiteral("bACKGROUND.bmp");
    }

    void theViewDrawsTheBackdropOfTheLook()
    {
        QFETCH(bool, own);
        QFETCH(bool, translucent);
        QFETCH(int, transparency);
        QFETCH(QString, ownName);
        // With translucent set, alpha varies as (x + y) % 256, so some pixels let the colour
        // behind show through.
        QImage picture(150, 200, translucent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgba(x, y, 255 - x, translucent ? (x + y) % 256 : 255));
        QVERIFY(QDir().mkpath(launcherThemeFolder(m_theme)));
        // The own picture goes into the launcher theme folder under ownName, saved as BMP when the
        // name ends in ".bmp". The desktop picture goes beside the theme folder as a PNG. The
        // mixed-case row checks that the own picture is found regardless of case.
        QVERIFY(picture.save(own ? launcherThemeFolder(m_theme) + u'/' + ownName
                                 : m_theme + QStringLiteral(".png"),
                             ownName.endsWith(QLatin1String(".bmp")) ? "BMP" : "PNG"));
        LauncherAppearance appearance = LauncherAppearance::missingFile();
        appearance.backgroundPicture = 1;
        appearance.transparency = transparency;
        appearance.backgroundRed = 20;
        QVERIFY(writeAppearance(appearanceFilePath(m_theme), appearance));

        // Loaded at width 240, the look must pick OwnPicture when the launcher folder holds a
        // picture and DesktopPicture otherwise.
        const LauncherLook look = LauncherLook::load(m_theme, 240);
        QCOMPARE(look.backdrop,
                 own ? LauncherLook::Backdrop::OwnPicture : LauncherLook::Backdrop::DesktopPicture);
        const QSize windowSize(240, 300);
        const int top = 24;
        LauncherModel model;
        LauncherView view;
        view.setModel(&model);
        view.resize(240, 250);
        view.applyLook(look, 32, top, windowSize);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The viewport renders onto a black-filled image. The result must equal backdropImage for
        // the same 240×300 window, viewport size and top offset of 24, compared without alpha.
        QImage drawn(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::black);
        view.viewport()->render(&drawn);
        const QImage expected = look.backdropImage(windowSize, view.viewport()->size(), top);
        QCOMPARE(drawn.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
    }

    // The decoded desktop picture and bars are kept for the next start (by a shown window once its first
    // screen is drawn), and never outlive a change of their files.
    void theDesktopPictureIsKeptForTheNextStartUntilItChanges_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("window not shown") << false;
        QTest::newRow("window shown") << true;
    }
    // The desktop picture and the green TopBg.png are written, then the test waits out
    // PictureStore::SettledNs (converted from nanoseconds to milliseconds) plus 100 ms, so both
    // files count as settled.
    void theDesktopPictureIsKeptForTheNextStartUntilItChanges()
    {
        QFETCH(bool, shown);
        LauncherAppearance appearance = LauncherAppearance::missingFile();
        appearance.backgroundPicture = 1;
        appearance.transparency = 0;
        QVERIFY(QDir().mkpath(launcherThemeFolder(m_theme)));
        QVERIFY(writeAppearance(appearanceFilePath(m_theme), appearance));
        const QString picture = m_theme + QStringLiteral(".png");
        QVERIFY(solidPicture(Qt::red).save(picture, "PNG"));
        QVERIFY(
            solidPicture(Qt::green).save(launcherThemeFolder(m_theme) + QStringLiteral("/TopBg.png"), "PNG"));
        // Only a file left alone for a while is kept: one written within the file system's clock tick
        // could change again unseen.
        QTest::qWait(int(PictureStore::SettledNs / 1000000) + 100);

        const QString storeFile = cacheFolder() + QStringLiteral("launcher-start.pictures");
        {
            LauncherWindow window(setup());
            if (shown)
                window.show();
            // Whether or not the window is shown, the store file must appear while it exists.
            QTRY_VERIFY(QFileInfo::exists(storeFile));
        }
        {
            // A store read back from the file must supply both pictures, so the look shows red and
            // green from it.
            PictureStore store(storeFile);
            QCOMPARE(store.storedCount(), 2); // the desktop picture and the top bar
            const LauncherLook look = LauncherLook::load(m_theme, 240, &store);
            QCOMPARE(look.background.pixelColor(5, 5), QColor(Qt::red));
            QCOMPARE(look.topBar.pixelColor(5, 5), QColor(Qt::green));
        }
        // Resaved blue with no settling wait. Loading through the same store must still give blue,
        // so the stored red picture is not served for the changed file.
        QVERIFY(solidPicture(Qt::blue).save(picture, "PNG"));
        PictureStore store(storeFile);
        QCOMPARE(LauncherLook::load(m_theme, 240, &store).background.pixelColor(5, 5), QColor(Qt::blue));
    }

    // The desktop picture is kept tinted; a change of the colour or of the transparency never brings back
    // the picture tinted the old way.
    void theKeptTintFollowsTheAppearance()
    {
        QVERIFY(QDir().mkpath(launcherThemeFolder(m_theme)));
        const QString picture = m_theme + QStringLiteral(".png");
        QVERIFY(solidPicture(QColor(200, 40, 40)).save(picture, "PNG"));
        QTest::qWait(int(PictureStore::SettledNs / 1000000) + 100);
        const QString storeFile = cacheFolder() + QStringLiteral("launcher-start.pictures");
        // Writes an appearance with the desktop picture on, the given transparency, and the colour
        // split into its red, green and blue fields.
        const auto writeLook = [this](QColor colour, int transparency) {
            LauncherAppearance appearance = LauncherAppearance::missingFile();
            appearance.backgroundPicture = 1;
            appearance.transparency = transparency;
            appearance.backgroundRed = colour.red();
            appearance.backgroundGreen = colour.green();
            appearance.backgroundBlue = colour.blue();
            return writeAppearance(appearanceFilePath(m_theme), appearance);
        };
        // Loads through the store and compares one pixel with the original red picture tinted by
        // tintedPicture, using the given colour and transparency.
        const auto shownWith = [&](QColor colour, int transparency) {
            PictureStore store(storeFile);
            const QImage shown = LauncherLook::load(m_theme, 240, &store).background;
            const QImage expected = tintedPicture(solidPicture(QColor(200, 40, 40)), colour, transparency);
            return shown.pixel(5, 5) == expected.pixel(5, 5);
        };

        QVERIFY(writeLook(Qt::blue, 40));
        {
            LauncherWindow window(setup());
            QTRY_VERIFY(QFileInfo::exists(storeFile));
        }
        // Kept tinted, not as decoded.
        QCOMPARE(PictureStore(storeFile).storedCount(), 1);
        // No entry is found for the raw picture file under an empty key, so the kept copy is only
        // the tinted one.
        QVERIFY(PictureStore(storeFile).find(picture, {}, FileStamp::of(picture)).isNull());
        QVERIFY(shownWith(Qt::blue, 40));

        // Each appearance rewrite changes colour or transparency alone, and the shown pixel must
        // follow the new tint every time.
        QVERIFY(writeLook(Qt::green, 40));
        QVERIFY(shownWith(Qt::green, 40));
        QVERIFY(writeLook(Qt::blue, 70));
        QVERIFY(shownWith(Qt::blue, 70));
        QVERIFY(writeLook(Qt::blue, 0));
        QVERIFY(shownWith(Qt::blue, 0));
    }

    // A path too long for 150 pixels keeps its end: the shown text starts with "..." and the rest
    // is a suffix of the path. A short path like "/a" is returned as it is.
    void aLongPathKeepsItsEndOnTheTab()
    {
        const QFontMetrics metrics(QFont(QStringLiteral("Sans")));
        const QString path = QStringLiteral("/a/very/long/path/that/does/not/fit/on/the/tab/at/all/Folder");
        const QString shown = fittedTabText(path, metrics, 150);
        QVERIFY(shown.startsWith(QStringLiteral("...")));
        QVERIFY(path.endsWith(shown.mid(3)));
        QCOMPARE(fittedTabText(QStringLiteral("/a"), metrics, 150), QStringLiteral("/a"));
    }

    // With no Theme.dat yet, the dialog starts from the missing-file defaults. Pressing OK writes
    // the file as UTF-16 text. The expected bytes are compared whole, so any change in field order
    // or defaults shows up here.
    void theAppearanceDialogWritesItsFile()
    {
        AppearanceDialog dialog(nullptr, m_theme);
        QCOMPARE(dialog.appearance(), LauncherAppearance::missingFile());
        dialog.findChild<QSpinBox *>(QStringLiteral("horizontalSpacing"))->setValue(30);
        dialog.findChild<QSlider *>(QStringLiteral("transparency"))->setValue(150);
        // Picks from the first and last palette entries, one for each value of the boolean.
        dialog.pickColour(false, 0);
        dialog.pickColour(true, LauncherPaletteSize - 1);
        dialog.findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        QVERIFY(dialog.written());
        QCOMPARE(m_root->readBytes(QStringLiteral("Themes/Test/Test/Launcher/Theme.dat")),
                 test::utf16("255 255 255 0 0 0 13 0 500 0 0 30 42 0 1 99\nTahoma\n"));
    }
};

// The moc include below supplies the meta-object code for this Q_OBJECT class, which is defined in
// a .cpp file.
KYR_TEST_MAIN(TestLauncherWindow)
#include "tst_launcher_window.moc"
