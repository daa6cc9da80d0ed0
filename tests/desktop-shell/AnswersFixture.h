#pragma once

#include "desktop/model/PageLayout.h"
#include "desktop/model/SlotFile.h"
#include "desktop/shell/Desktop.h"
#include "desktop/shell/SlotCommands.h"
#include "tests/desktop-shell/DesktopFixture.h"

#include <QDir>
#include <QStringList>

#include <memory>

namespace kyr::test {

// Records what the desktop asks of its item routines, one line a call ("move 3", "hold 10,20").
class RecordingSlotCommands : public SlotCommands
{
public:
    explicit RecordingSlotCommands(QStringList &calls) : m_calls(calls) {}

    void holdAt(QPoint point) override
    {
        m_calls << QStringLiteral("hold %1,%2").arg(point.x()).arg(point.y());
    }
    void move(int slot) override { record(u"move", slot); }
    void properties(int slot) override { record(u"properties", slot); }
    void remove(int slot) override { record(u"remove", slot); }
    void copy(int slot) override { record(u"copy", slot); }
    void cut(int slot) override { record(u"cut", slot); }

private:
    void record(QStringView routine, int slot)
    {
        m_calls << routine.toString() + u' ' + QString::number(slot);
    }

    QStringList &m_calls;
};

// A page whose layout holds slots 1 and 2 (slot 2 only on request), each with its file.
inline bool writeAnswersPage(const QString &themeFolder, int page, bool withSecondSlot = true)
{
    const QString folder = pageFolderPath(themeFolder, page);
    QDir().mkpath(folder);
    PageLayout layout;
    SlotRecord slot;
    slot.caption = QStringLiteral("Item");
    slot.target = QStringLiteral("/nowhere/item");
    bool ok = true;
    for (int n = 1; n <= (withSecondSlot ? 2 : 1); ++n) {
        layout.slotTable.set(n, SlotEdges{10 + 40 * n, 10, 40 + 40 * n, 40}, SlotKindText);
        ok = ok && writeSlotFile(slotFilePath(folder, n), slot);
    }
    return ok && writePageLayout(pageLayoutPath(themeFolder, page), layout);
}

// A loaded and shown desktop on page 1 of a temporary data root, whose pages 1 to 3 exist (page 1 with
// slots 1 and 2) and whose Menu holds one entry, with its item routines recorded into calls.
struct AnswersDesktop
{
    TempDataRoot root;
    QStringList calls;
    std::unique_ptr<Desktop> desktop;

    bool start()
    {
        // One entry in the Menu folder, so that the Menu popup opens.
        if (!writeDesktopTheme(root) ||
            !root.writeBytes(QStringLiteral("User/Menu/web.desktop"),
                             "[Desktop Entry]\nType=Application\nName=Web\nExec=web\n"))
            return false;
        const QString theme = root.filePath(QStringLiteral("Themes/Test/Desk"));
        for (int page = 1; page <= 3; ++page) {
            if (!writeAnswersPage(theme, page, page == 1))
                return false;
        }
        desktop = std::make_unique<Desktop>(screenGeometry());
        desktop->setSlotCommands(std::make_unique<RecordingSlotCommands>(calls));
        if (!desktop->load(root.path()))
            return false;
        desktop->show();
        return desktop->model().page() == 1 && desktop->model().slotTable().isUsed(1);
    }
};

} // namespace kyr::test
