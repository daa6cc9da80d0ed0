#pragma once

#include "desktop/model/PageHistory.h"
#include "desktop/model/PageLayout.h"
#include "desktop/model/SlotFile.h"
#include "desktop/model/SlotRenumbering.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kyr {

// How a page is entered.
enum class SwitchMode
{
    Normal = 0, // recorded in the history; a page without a layout offers to clone the current one
    Clone = 1,  // as Normal, but the clone is offered even when the page exists
    Back = -1,  // going back: not recorded again
};

// What the model needs from the desktop around it. Every hook may be left empty.
struct DesktopModelHooks
{
    // Asks whether a page that does not exist yet should start as a copy of the current one (language
    // text 5, caption 6, Yes and No). True for Yes.
    std::function<bool()> askClone;
    // The page was cleared: drop what was cached for it (fonts, the drag picture, panel rows, snapshots).
    std::function<void()> pageCleared;
    // A page's layout was read (or found missing): apply the defaults that follow the page.
    std::function<void()> pageLoaded;
    // Redraw the whole desktop.
    std::function<void()> fullRefresh;
    // Tell the taskbar that the page or layer changed (post 40011 to the taskbar's window).
    std::function<void()> notifyTaskbar;
    // The desktop is about to change the page's files itself: stop watching them for outside changes.
    std::function<void()> dropFileWatch;
    // A write failed; the text says why (the desktop shows it as the system's error).
    std::function<void(const QString &errorText)> reportError;
};

// The current page and layer of the desktop, the page's layout and slot table, the history of positions,
// and the operations on them. No widgets: the desktop shell owns one and wires the hooks.
class DesktopModel
{
public:
    explicit DesktopModel(DesktopModelHooks hooks = {});
    ~DesktopModel();

    void setHooks(DesktopModelHooks hooks) { m_hooks = std::move(hooks); }
    // Replaces the way slot files are moved (a test fails moves on purpose); null restores the default.
    void setFileMover(std::unique_ptr<SlotFileMover> mover);

    // Starts on page 1, layer 0 of the theme folder: reads its layout and records the position as the
    // first entry of the history.
    void start(const QString &themeFolder);

    const QString &themeFolder() const { return m_themeFolder; }
    int page() const { return m_page; }
    int layer() const { return m_layer; }
    PagePosition previousPosition() const { return m_previous; }
    const QString &pageFolder() const { return m_pageFolder; }
    QString layoutPath() const { return layoutPathForFolder(m_pageFolder); }
    const PageHistory &history() const { return m_history; }

    PageLayout &layout() { return m_layout; }
    const PageLayout &layout() const { return m_layout; }
    SlotTable &slotTable() { return m_layout.slotTable; }
    const SlotTable &slotTable() const { return m_layout.slotTable; }

    // Shows page 1-99 on layer 0-99; false (and nothing changes) for numbers out of range.
    bool switchPage(int page, int layer, SwitchMode mode = SwitchMode::Normal);
    // Returns to the previous position in the history; false when only the first entry is left.
    bool goBack();
    // Shows layer 0-99; false for a number out of range.
    bool setLayer(int layer);

    // A "virtual page" target; false when the target is not a valid page link.
    bool followPageLink(QStringView target, SwitchMode mode = SwitchMode::Normal);
    // A "layer" target: shows the layer it names, or layer 0 when that one is already shown.
    bool followLayerLink(QStringView target);

    void clearPage();
    // Reads the current page's layout over the page as it stands; false when it has no layout file.
    bool loadLayout();
    // Writes the current page's layout; a failure is reported through the hook and returned.
    [[nodiscard]] bool saveLayout();

    // The slot files of the current page.
    std::optional<SlotRecord> readSlot(int slotNumber) const;
    // Writes slot n's file with the target attribute computed from the target (plus the lock); a failure
    // is reported through the hook and returned, and the old file stays.
    [[nodiscard]] bool writeSlot(int slotNumber, SlotRecord record, bool locked = false);
    std::optional<int> findFreeSlot() const { return slotTable().findFreeSlot(); }

    // Exchanges slots a and b of the current page, rectangles, kinds and files together, so that the two
    // change places in the drawing order. The files are exchanged first, then the table, then the layout is
    // saved; when a step fails the earlier ones are undone, the failure is reported through the hook and
    // false is returned.
    [[nodiscard]] bool swapSlots(int a, int b);

    // Re-numbers the slots into drawing order (SlotRenumbering.h), then saves the layout; returns whether
    // the save succeeded.
    [[nodiscard]] bool renumberSlots();
    const RenumberResult &lastRenumber() const { return m_lastRenumber; }

private:
    void enterPage(int page, const PagePosition &previous, SwitchMode mode);
    void cloneInto(int sourcePage, int destinationPage);
    void positionChanged();
    void report(const QString &errorText) const;

    DesktopModelHooks m_hooks;
    std::unique_ptr<SlotFileMover> m_mover;
    QString m_themeFolder;
    QString m_pageFolder;
    int m_page = 1;
    int m_layer = 0;
    PagePosition m_previous;
    PageHistory m_history;
    PageLayout m_layout;
    RenumberResult m_lastRenumber;
};

} // namespace kyr
