/*
 * Builds test desktops. TouchDesk owns a temporary data root with a desktop theme and writes pages
 * into it from FixtureSlot lists; start() then loads a Desktop on that root with pen input
 * installed, so tests drive the real window and read back the page files. Pages must be written
 * before start(), which loads the root once. menuCommands and MenuWatch read the context menu the
 * pen input opens: MenuWatch polls every 20 ms until a visible menu appears, records it once, and
 * then either picks one top-level command with Return or closes the menu.
 */
#pragma once

#include "desktop/model/PageLayout.h"
#include "desktop/model/SlotFile.h"
#include "desktop/shell/Desktop.h"
#include "desktop/shell/DesktopWindow.h"
#include "desktop/shell/PimFeature.h"
#include "desktop/touch/DesktopTouch.h"
#include "tests/desktop-shell/DesktopFixture.h"
#include "tests/support/TestData.h"

#include <QDir>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace kyr::test {

// A slot of a fixture page.
struct FixtureSlot
{
    // Arguments follow the member order; layer and lock default to 0 and false.
    FixtureSlot(int n, SlotEdges e, int k, QString t, int l = 0, bool lock = false)
        : number(n), edges(e), kind(k), target(std::move(t)), layer(l), locked(lock)
    {}

    int number = 1;
    SlotEdges edges;
    int kind = SlotKindLargeIcon;
    QString target;
    int layer = 0;
    // Passed with the target to computeTargetAttribute, so the stored attribute comes from both.
    bool locked = false;
};

// A 240x320 desktop with its pen input, on pages written from slot lists.
class TouchDesk
{
public:
    TouchDesk() { (void)writeDesktopTheme(root); }

    QString themeFolder() const { return root.filePath(QStringLiteral("Themes/Test/Desk")); }
    QString pageFolder(int page) const { return pageFolderPath(themeFolder(), page); }
    QString layoutPath(int page) const { return pageLayoutPath(themeFolder(), page); }

    // Creates the page folder, writes one slot file per fixture slot, then the layout holding
    // every slot's edges and kind plus the menu button. It stops at the first failed write,
    // leaving the files written so far. An empty list gives a layout with no slots.
    bool writePage(int page, const QList<FixtureSlot> &fixture, const SlotEdges &menuButton = {}) const
    {
        if (!QDir().mkpath(pageFolder(page)))
            return false;
        PageLayout layout;
        layout.menuButton = menuButton;
        for (const FixtureSlot &slot : fixture) {
            layout.slotTable.set(slot.number, slot.edges, slot.kind);
            SlotRecord record;
            record.target = slot.target;
            record.layer = slot.layer;
            record.attribute = computeTargetAttribute(slot.target, slot.locked);
            if (!writeSlotFile(slotFilePath(pageFolder(page), slot.number), record))
                return false;
        }
        return writePageLayout(layoutPath(page), layout);
    }

    // withPanels: the calendar and tasks panels from libpim.
    bool start(bool withPanels = false)
    {
        // Builds a new Desktop on each call; the PIM feature is added before load(), and pim keeps
        // a plain pointer to it while the desktop owns it.
        desktop = std::make_unique<Desktop>(screenGeometry());
        if (withPanels) {
            auto feature = std::make_unique<PimFeature>();
            pim = feature.get();
            desktop->addFeature(std::move(feature));
        }
        if (!desktop->load(root.path()))
            return false;
        installTouch(*desktop);
        // The slot command handler cast to DesktopTouch; it is null if installTouch did not
        // install one, and start() then returns false.
        touch = dynamic_cast<DesktopTouch *>(&desktop->slotCommands());
        desktop->show();
        // Waits for the window to be exposed so taps, key clicks and grabs reach a shown window.
        return touch && QTest::qWaitForWindowExposed(window());
    }

    DesktopWindow *window() const { return desktop->window(); }

    QByteArray bytes(const QString &path) const
    {
        QFile file(path);
        // Gives an empty array when the file cannot be opened, so a missing file compares equal to
        // an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Press and release at one point with no move between, the plain tap that opens items.
    void tap(QPoint point) const
    {
        QTest::mousePress(window(), Qt::LeftButton, {}, point);
        QTest::mouseRelease(window(), Qt::LeftButton, {}, point);
    }

    TempDataRoot root;
    std::unique_ptr<Desktop> desktop;
    DesktopTouch *touch = nullptr;
    PimFeature *pim = nullptr;
};

// Every command of a menu and its submenus, and whether it can be chosen.
inline QList<QPair<int, bool>> menuCommands(const QMenu *menu)
{
    // Flattens submenus in place of their entry and skips separators; each pair is the command
    // number kept in the action's data and whether the action is enabled.
    QList<QPair<int, bool>> commands;
    for (const QAction *action : menu->actions()) {
        if (action->menu())
            commands += menuCommands(action->menu());
        else if (!action->isSeparator())
            commands << qMakePair(action->data().toInt(), action->isEnabled());
    }
    return commands;
}

// Waits for the context menu to open, notes its commands and closes it, choosing `choose` when it is one of
// its top-level entries (0: choose nothing).
class MenuWatch : public QObject
{
public:
    // Polling starts at once, so the watch must exist before the hold that opens the menu; the
    // tests create it first.
    MenuWatch(DesktopTouch *touch, int choose = 0) : m_touch(touch), m_choose(choose)
    {
        connect(&m_poll, &QTimer::timeout, this, &MenuWatch::poll);
        m_poll.start(20);
    }

    bool seen = false;
    QList<QPair<int, bool>> commands;
    QPoint at;

    QList<int> commandNumbers() const
    {
        QList<int> numbers;
        for (const auto &pair : commands)
            numbers << pair.first;
        return numbers;
    }
    bool isEnabled(int command) const
    {
        for (const auto &pair : commands) {
            if (pair.first == command)
                return pair.second;
        }
        return false;
    }

private:
    // The timer stops as soon as a visible menu is seen, so each watch records exactly one menu.
    // The chosen command is only looked for among top-level actions and only taken when enabled;
    // otherwise the menu is closed.
    void poll()
    {
        QMenu *menu = m_touch->openMenu();
        if (!menu || !menu->isVisible())
            return;
        m_poll.stop();
        seen = true;
        commands = menuCommands(menu);
        at = menu->pos();
        for (QAction *action : menu->actions()) {
            if (m_choose != 0 && action->data().toInt() == m_choose && action->isEnabled()) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
    }

    DesktopTouch *m_touch;
    // Zero chooses nothing.
    int m_choose;
    QTimer m_poll;
};

} // namespace kyr::test
