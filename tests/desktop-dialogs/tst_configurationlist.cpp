/*
 * Tests the configuration list dialog: which fixed entries it shows, how add-ins found in folders
 * are listed after them, and what tapping an entry does, either calling an editor action or
 * starting an add-in. ActionLog builds a ConfigurationActions whose callbacks record each editor's
 * name in call order. AddInsFixture makes an owner-only Add-Ins folder in a temporary root and
 * clears the fake log, so asked() sees only this test's messages. The texts and rowOf helpers read
 * the list widget back. Other cases cover the Today bar picture lookup, refusal of world-writable
 * add-ins, a failed start and cell sizes on two screen sizes.
 */
#include "desktop/editors/ConfigurationList.h"
#include "desktop/editors/model/ConfigurationEntries.h"
#include "library/widgets/DialogLook.h"
#include "platform/FakeLog.h"
#include "tests/support/FakeCalls.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kyr;
using namespace kyr::configlist;

// Registered so that QTest data rows can carry SlotEdges as a column.
Q_DECLARE_METATYPE(SlotEdges)

namespace {

// Which editor actions ran, in order.
struct ActionLog
{
    // Action names in call order, plus "<no owner>" after any call whose owner is not a
    // ConfigurationListDialog.
    QStringList ran;

    // With withSlotsAndPlugins false, slotsList and pluginsList stay unset; the "lists not
    // provided" row uses this to check that their entries are left out.
    ConfigurationActions actions(bool withSlotsAndPlugins = true)
    {
        ConfigurationActions a;
        // The callbacks capture this, so the ActionLog must outlive any dialog holding these
        // actions.
        auto note = [this](const char *name) {
            return [this, name](QWidget *owner) {
                ran << QString::fromLatin1(name);
                // A null or other owner adds the marker, which makes any comparison of ran fail.
                if (!qobject_cast<ConfigurationListDialog *>(owner))
                    ran << QStringLiteral("<no owner>");
            };
        };
        a.calendarPanel = note("calendar");
        a.tasksPanel = note("tasks");
        a.menuStyle = note("menu style");
        a.settings = note("settings");
        if (withSlotsAndPlugins) {
            a.slotsList = note("slots");
            a.pluginsList = note("plug-ins");
        }
        return a;
    }
};

// An "Add-Ins" folder in the temporary data root.
struct AddInsFixture
{
    test::TempDataRoot root;
    // Members initialise in declaration order, so root exists before filePath is called;
    // reordering them would break this.
    QString folder = root.filePath(QStringLiteral("Add-Ins"));

    AddInsFixture()
    {
        QDir().mkpath(folder);
        // Owner-only permissions keep the folder from being world-writable; worldWritableRefused
        // widens them on purpose.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Cleared here so asked() only sees calls made during this test.
        fakelog::clear();
    }

    // By default writes a one-line shell script and marks it executable; a short write aborts the
    // whole run through qFatal.
    QString add(const QString &name, const QByteArray &content = "#!/bin/sh\n", bool executable = true)
    {
        const QString path = folder + u'/' + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("add-in not written");
        file.close();
        // Owner-only bits; with executable false the execute bit is left out, as for the desktop
        // entry and the text file in dispatchByRole.
        QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            mode |= QFile::ExeOwner;
        file.setPermissions(mode);
        return path;
    }
};

QStringList texts(const QListWidget *list)
{
    QStringList result;
    for (int row = 0; row < list->count(); ++row)
        result << list->item(row)->text();
    return result;
}

// Returns -1 when no row matches. With from 0 a duplicate name gives the first row, so the fixed
// Calendar at row 0 wins over the add-in Calendar at row 6.
int rowOf(const QListWidget *list, const QString &text, int from = 0)
{
    for (int row = from; row < list->count(); ++row) {
        if (list->item(row)->text() == text)
            return row;
    }
    return -1;
}

QStringList asked()
{
    QStringList result;
    for (const FakeCall &call : fakelog::recorded()) {
        // The message text is the call's second value; QStringList::value gives an empty string if
        // it is missing.
        if (call.kind == u"ask")
            result << call.values.value(1);
    }
    return result;
}

} // namespace

class ConfigurationListTest : public QObject
{
    Q_OBJECT

private slots:
    // The fixed entries in their order; the Menu style only where the Menu button can be seen, and no
    // entry for an editor that is not provided.
    void fixedEntries_data()
    {
        QTest::addColumn<bool>("todayBar");
        QTest::addColumn<SlotEdges>("menuButton");
        QTest::addColumn<bool>("withLists");
        QTest::addColumn<QStringList>("expected");
        const QStringList all = {QStringLiteral("Calendar"), QStringLiteral("Tasks"),
                                 QStringLiteral("Menu"),     QStringLiteral("Slots"),
                                 QStringLiteral("Plug-ins"), QStringLiteral("Settings")};
        // Same list without index 2, the Menu entry.
        QStringList noMenu = all;
        noMenu.removeAt(2);
        // A Today bar shows Menu even with an all-zero SlotEdges; without one, the zeroed and
        // partly zeroed edges in the next rows hide it.
        QTest::newRow("today bar") << true << SlotEdges{} << true << all;
        QTest::newRow("menu button placed") << false << SlotEdges{200, 180, 240, 220} << true << all;
        QTest::newRow("no today bar, button off") << false << SlotEdges{} << true << noMenu;
        QTest::newRow("button without a bottom") << false << SlotEdges{0, 180, 240, 0} << true << noMenu;
        QTest::newRow("lists not provided")
            << false << SlotEdges{} << false
            << QStringList{QStringLiteral("Calendar"), QStringLiteral("Tasks"), QStringLiteral("Settings")};
    }
    void fixedEntries()
    {
        QFETCH(bool, todayBar);
        QFETCH(SlotEdges, menuButton);
        QFETCH(bool, withLists);
        QFETCH(QStringList, expected);
        AddInsFixture fixture;
        ActionLog log;
        ConfigurationListSetup setup;
        // The entry set comes only from showMenuStyle and which actions are provided; the folder
        // is empty, so no add-ins are added.
        setup.showMenuStyle = showsMenuStyle(todayBar, menuButton);
        setup.addInFolders = {fixture.folder};
        ConfigurationListDialog dialog(setup, log.actions(withLists));
        QCOMPARE(texts(dialog.list()), expected);
    }

    // The Today bar's picture is found whatever the case of its name; another picture is no Today bar.
    void todayBarPicture()
    {
        test::TempDataRoot root;
        const QString theme = root.filePath(QStringLiteral("Themes/Blue"));
        QVERIFY(root.writeBytes(QStringLiteral("Themes/Blue/images/newbutton.png"), "x"));
        // A picture with another name does not count as a Today bar.
        QVERIFY(!themeHasTodayBar(theme, QStringLiteral(".png")));
        QVERIFY(root.writeBytes(QStringLiteral("Themes/Blue/images/TodayBar.PNG"), "x"));
        // TodayBar.PNG matches the ".png" suffix despite the different case, but not ".bmp", and
        // an empty theme path finds nothing.
        QVERIFY(themeHasTodayBar(theme, QStringLiteral(".png")));
        QVERIFY(!themeHasTodayBar(theme, QStringLiteral(".bmp")));
        QVERIFY(!themeHasTodayBar(QString(), QStringLiteral(".png")));
    }

    // A tap acts on the entry's role: add-ins named like editors start as add-ins, by their exact path,
    // and the editors open (with the list as owner) however often they are tapped.
    void dispatchByRole()
    {
        AddInsFixture fixture;
        const QString calendar = fixture.add(QStringLiteral("Calendar"));
        const QString manager = fixture.add(QStringLiteral("Slots Manager.sh"));
        // Not executable, yet it is listed under its Name= value "Tasks" and launched by its path.
        const QString tasks =
            fixture.add(QStringLiteral("org.example.tool.desktop"),
                        "[Desktop Entry]\nType=Application\nName=Tasks\nExec=true\n", false);
        // Neither the non-executable text file nor the dot file appears in the expected list: 6
        // fixed entries plus 3 add-ins.
        fixture.add(QStringLiteral("notes.txt"), "not a program", false);
        fixture.add(QStringLiteral(".hidden"));
        ActionLog log;
        ConfigurationListSetup setup;
        setup.showMenuStyle = true;
        // A missing folder is skipped without failing the scan.
        setup.addInFolders = {fixture.folder, fixture.root.filePath(QStringLiteral("missing"))};
        ConfigurationListDialog dialog(setup, log.actions());
        const QListWidget *list = dialog.list();
        // "Slots Manager.sh" is listed without its extension, and an add-in called Calendar or
        // Tasks sits beside the fixed entry of that name.
        QCOMPARE(texts(list), (QStringList{"Calendar", "Tasks", "Menu", "Slots", "Plug-ins", "Settings",
                                           "Calendar", "Slots Manager", "Tasks"}));

        // Rows 6 onward are add-ins; each tap launches by full path and runs no editor action.
        for (int row = 6; row < list->count(); ++row)
            QVERIFY(dialog.activate(row));
        QCOMPARE(log.ran, QStringList{});
        QCOMPARE(test::recordedLaunches(), (QStringList{calendar, manager, tasks}));

        // rowOf finds the fixed entries here, and Calendar is tapped twice to show that an editor
        // opens again on each tap.
        for (const char *name : {"Calendar", "Tasks", "Menu", "Slots", "Plug-ins", "Settings", "Calendar"})
            QVERIFY(dialog.activate(rowOf(list, QString::fromLatin1(name))));
        QCOMPARE(log.ran, (QStringList{"calendar", "tasks", "menu style", "slots", "plug-ins", "settings",
                                       "calendar"}));
        // Still 3: tapping editors launches nothing.
        QCOMPARE(test::recordedLaunches().size(), 3);
        // A row one past the end is rejected.
        QVERIFY(!dialog.activate(list->count()));
    }

    // A real tap on an icon runs its entry.
    void tapRunsEntry()
    {
        AddInsFixture fixture;
        ActionLog log;
        // No Menu entry and no add-in folders, so row 1 is Tasks.
        ConfigurationListDialog dialog({false, {}}, log.actions());
        dialog.show();
        QListWidget *list = dialog.list();
        const QRect tasks = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, tasks.center());
        // Each click runs the entry once, so two clicks give two records.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, tasks.center());
        QCOMPARE(log.ran, (QStringList{"tasks", "tasks"}));
    }

    // A folder anyone may write to is not looked into, and the user is told; so is an add-in file anyone
    // may change.
    void worldWritableRefused_data()
    {
        QTest::addColumn<bool>("folderOpen");
        QTest::newRow("folder") << true;
        QTest::newRow("file") << false;
    }
    void worldWritableRefused()
    {
        QFETCH(bool, folderOpen);
        AddInsFixture fixture;
        const QString tool = fixture.add(QStringLiteral("Tool"));
        const QString open = folderOpen ? fixture.folder : tool;
        // Others get read and write, plus search permission when the folder is the target.
        QVERIFY(QFile::setPermissions(open, QFile::permissions(open) | QFile::WriteOther | QFile::ReadOther |
                                                (folderOpen ? QFile::ExeOther : QFile::Permissions{})));
        QVERIFY(isWorldWritable(open));

        const AddInScan scan = scanAddIns({fixture.folder});
        // Either way nothing is listed, but only a world-writable folder is reported in
        // refusedFolders.
        QVERIFY(scan.entries.empty());
        QCOMPARE(scan.refusedFolders, folderOpen ? QStringList{fixture.folder} : QStringList{});

        ActionLog log;
        ConfigurationListSetup setup{false, {fixture.folder}};
        // openConfigurationList blocks in a modal loop, so this timer finds the dialog, checks its
        // 5 fixed entries and clicks OK to end it.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&poll] {
            if (auto *dialog = qobject_cast<ConfigurationListDialog *>(QApplication::activeModalWidget())) {
                poll.stop();
                QCOMPARE(texts(dialog->list()).size(), 5);
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
            }
        });
        poll.start();
        openConfigurationList(nullptr, setup, log.actions());
        // A refused folder gives one message naming it; a refused file gives none.
        const QStringList told = asked();
        if (folderOpen) {
            QCOMPARE(told.size(), 1);
            QVERIFY2(told.first().contains(fixture.folder), qPrintable(told.first()));
        } else {
            QCOMPARE(told, QStringList{});
        }
        QCOMPARE(test::recordedLaunches(), QStringList{});
    }

    // An add-in that does not start is told to the user.
    void failedStartIsTold()
    {
        AddInsFixture fixture;
        const QString tool = fixture.add(QStringLiteral("Tool"));
        ActionLog log;
        ConfigurationActions actions = log.actions();
        QStringList tried;
        // Replaces the default starter and reports failure without starting anything.
        actions.startAddIn = [&tried](const QString &path) {
            tried << path;
            return false;
        };
        ConfigurationListDialog dialog({false, {fixture.folder}}, actions);
        QVERIFY(dialog.activate(rowOf(dialog.list(), QStringLiteral("Tool"))));
        QCOMPARE(tried, QStringList{tool});
        // The failure is reported through exactly one ask call that names the add-in.
        QCOMPARE(asked().size(), 1);
        QVERIFY2(asked().first().contains(u"Tool"), qPrintable(asked().first()));
    }

    // The icons fit the small screens, finger-wide, and the list fills the dialog.
    void fitsSmallScreens_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("240x320") << QSize(240, 320);
        QTest::newRow("480x640") << QSize(480, 640);
    }
    void fitsSmallScreens()
    {
        QFETCH(QSize, size);
        AddInsFixture fixture;
        fixture.add(QStringLiteral("EventEditor"));
        // The screen size is read while the dialog is shown; unsetting it right after keeps it
        // from reaching later tests.
        qputenv("KYR_SCREEN", QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toLatin1());
        ActionLog log;
        ConfigurationListDialog dialog({true, {fixture.folder}}, log.actions());
        dialog.show();
        qunsetenv("KYR_SCREEN");
        QCOMPARE(dialog.size(), size);
        QCoreApplication::processEvents();
        // Screenshots are saved only when KYR_SCREENSHOTS names a folder.
        if (const QByteArray folder = qgetenv("KYR_SCREENSHOTS"); !folder.isEmpty())
            dialog.grab().save(QStringLiteral("%1/configure-%2x%3.png")
                                   .arg(QString::fromLocal8Bit(folder))
                                   .arg(size.width())
                                   .arg(size.height()));
        const QListWidget *list = dialog.list();
        // 6 fixed entries (the Today bar shows Menu) plus the EventEditor add-in.
        QCOMPARE(list->count(), 7);
        for (int row = 0; row < list->count(); ++row) {
            const QRect cell = list->visualItemRect(list->item(row));
            // Each cell must be at least a touch target in both directions and end inside the
            // viewport, so nothing is cut off at the right.
            QVERIFY2(cell.width() >= dialoglook::TouchTarget && cell.height() >= dialoglook::TouchTarget,
                     qPrintable(list->item(row)->text()));
            QVERIFY2(cell.right() < list->viewport()->width(), qPrintable(list->item(row)->text()));
        }
    }
};

KYR_TEST_MAIN(ConfigurationListTest)
#include "tst_configurationlist.moc"
