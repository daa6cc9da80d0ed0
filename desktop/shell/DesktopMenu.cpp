/*
 * Builds the desktop's Menu popup from the shortcuts in the user's Menu folder, and runs the New
 * button's hold menu that edits that folder. Each opening asks the context function again, reads
 * the folder's entries into m_entries and makes one MenuPopup whose chosen and closed signals lead
 * back here. m_entries lives until the popup closes, so a chosen index still maps to the entry
 * that was shown. MenuChoice keeps the remove mode between calls: startRemoving sets it, and
 * popupClosed reports every close to it, also when no popup could open.
 */
#include "desktop/shell/DesktopMenu.h"

#include "common/DisplayName.h"
#include "desktop/shell/MenuPopup.h"
#include "desktop/targets/TargetOpener.h"
#include "filebrowser/FileBrowserClient.h"
#include "library/Language.h"
#include "library/PictureLoader.h"
#include "library/icons/BuiltinIcons.h"
#include "library/icons/ThemeIcons.h"
#include "library/widgets/LockGate.h"
#include "platform/FileIcons.h"
#include "platform/PlatformPrograms.h"

#include <QMenu>
#include <QTimer>

namespace kyr {

namespace {

// The alignment value that means right (horizontally) or bottom (vertically); any other value
// counts as left or top.
constexpr int AlignRightOrBottom = 1;
// The default font's height on a 240 pixel wide screen; it grows with the screen.
constexpr int ReferenceFontPixels = 12;
constexpr int ReferenceScreenWidth = 240;

const QString ProgramsFilter = QStringLiteral("*.exe");
const QString OpenTitle = QStringLiteral("Open");

int defaultFontPixels(int screenWidth)
{
    // Example: a 480 pixel wide screen gives 12 * 480 / 240 = 24 pixels, while a 200 pixel screen
    // gives 10, which max raises to 12, so the font never shrinks below the reference.
    return std::max(ReferenceFontPixels, ReferenceFontPixels * screenWidth / ReferenceScreenWidth);
}

QRect screenArea(const ScreenGeometry &screen)
{
    // The popup is kept within the whole screen from its origin, not only the work area below
    // workTop.
    return QRect(QPoint(0, 0), screen.size);
}

} // namespace

MenuPlacement menuButtonPlacement(const QRect &button, int horizontalAlignment, int verticalAlignment,
                                  const ScreenGeometry &screen)
{
    const bool right = horizontalAlignment == AlignRightOrBottom;
    const bool bottom = verticalAlignment == AlignRightOrBottom;
    const int x = right ? button.right() + 1 : button.left();
    // QRect::bottom() is the last row, so +1 is the first row below. Example: a button at top 200,
    // height 20, with workTop 26 gives y 226 when bottom aligned, else 219 + 1 + 26 = 246.
    const int y = (bottom ? button.top() : button.bottom() + 1) + screen.workTop;
    return {QPoint(x, y), bottom};
}

MenuPlacement newButtonPlacement(const ScreenGeometry &screen)
{
    // workTop plus the desktop's height is the desktop's bottom edge, where the popup opens
    // upwards.
    return {QPoint(0, screen.workTop + screen.desktopHeight()), true};
}

QImage menuEntryIcon(const QString &path, const DesktopMenuContext &context)
{
    const int size = smallIconSize(context.screen.width());
    const CustomIconChoice choice =
        chooseCustomIcon(path, context.imageExtension, IconSize::Small, context.themeRootFolder);
    switch (choice.kind) {
    case CustomIconChoice::Picture:
        return loadPicture(choice.path, QSize(size, size));
    case CustomIconChoice::FolderIcon:
        return builtinIcon(builtin::Folder, size);
    case CustomIconChoice::PlatformIcon:
        return fileIconImage(choice.path, size);
    case CustomIconChoice::None:
        break;
    }
    // With no custom icon, the entry shows an empty image.
    return {};
}

DesktopMenu::DesktopMenu(TargetOpener &opener, std::function<DesktopMenuContext()> context, QWidget *owner)
    : m_opener(opener), m_context(std::move(context)), m_owner(owner)
{}

DesktopMenu::~DesktopMenu()
{
    if (MenuPopup *popup = m_popup.data()) {
        // Disconnected first, so that nothing the popup emits while it is deleted reaches this
        // object as it is destroyed.
        popup->disconnect(this);
        delete popup;
    }
}

void DesktopMenu::show(QPoint at, bool bottomAligned)
{
    if (m_popup)
        return; // the open popup's own close ends its remove mode
    const DesktopMenuContext context = m_context ? m_context() : DesktopMenuContext();
    m_menuFolder = menuFolderPath(context.dataRoot);
    m_entries = readMenuEntries(m_menuFolder, context.dataRoot);
    if (m_entries.isEmpty()) {
        // Going through popupClosed even without a popup ends the remove mode and gives the focus
        // back as after a real close.
        popupClosed();
        return;
    }

    useIconTheme();
    QList<MenuPopup::Item> items;
    items.reserve(m_entries.size());
    for (const MenuEntry &entry : std::as_const(m_entries)) {
        const QString path = m_menuFolder + entry.fileName;
        items.append({displayName(path), menuEntryIcon(path, context)});
    }
    const int small = smallIconSize(context.screen.width());
    MenuPopupLook look =
        MenuPopupLook::from(context.style, context.defaults.defaultFont(), context.defaults.faceName,
                            context.pageText, small, defaultFontPixels(context.screen.width()));
    auto *popup = new MenuPopup(std::move(items), std::move(look), m_owner);
    m_popup = popup;
    connect(popup, &MenuPopup::chosen, this, &DesktopMenu::chosen);
    connect(popup, &MenuPopup::closed, this, &DesktopMenu::popupClosed);
    // The popup may only close later, so m_entries stays filled until then.
    popup->popup(at, bottomAligned, screenArea(context.screen));
}

void DesktopMenu::showFromMenuButton(const QRect &button, int horizontalAlignment, int verticalAlignment)
{
    const DesktopMenuContext context = m_context ? m_context() : DesktopMenuContext();
    const MenuPlacement place =
        menuButtonPlacement(button, horizontalAlignment, verticalAlignment, context.screen);
    // Set before show so that popupClosed returns the focus, including the immediate close of an
    // empty Menu.
    m_refocusOwner = true;
    show(place.at, place.bottomAligned);
}

void DesktopMenu::showFromNewButton()
{
    const DesktopMenuContext context = m_context ? m_context() : DesktopMenuContext();
    const MenuPlacement place = newButtonPlacement(context.screen);
    show(place.at, place.bottomAligned);
}

void DesktopMenu::chosen(int index)
{
    // The index is checked against the entries read at show; anything outside them is ignored.
    if (index < 0 || index >= m_entries.size())
        return;
    // The opener goes in as a callback, so MenuChoice decides what this pick does, for example in
    // remove mode.
    m_choice.choose(m_menuFolder, m_entries.at(index),
                    [this](const QString &path) { return m_opener.openPath(path); });
}

void DesktopMenu::popupClosed()
{
    m_choice.closed();
    if (MenuPopup *popup = m_popup.data()) {
        // Cleared before deleteLater, so isOpen is false at once and a new show can open a popup.
        // deleteLater is used because this usually runs from the popup's own closed signal.
        m_popup.clear();
        popup->deleteLater();
    }
    m_entries.clear();
    if (m_refocusOwner && m_owner) {
        m_owner->activateWindow();
        m_owner->setFocus();
    }
    m_refocusOwner = false;
}

void DesktopMenu::runHoldMenu()
{
    const DesktopMenuContext context = m_context ? m_context() : DesktopMenuContext();
    // Nothing happens when the lock does not open.
    if (!LockGate(context.dataRoot).unlockFor(m_owner, QStringLiteral("change the Menu")))
        return;
    QMenu menu(m_owner);
    menu.addAction(languageText(AddProgramText))->setData(int(HoldMenuAddProgram));
    menu.addAction(languageText(RemoveProgramText))->setData(int(HoldMenuRemoveProgram));
    menu.addSeparator();
    menu.addAction(languageText(MenuStyleText))->setData(int(HoldMenuStyle));
    const MenuPlacement place = newButtonPlacement(context.screen);
    // exec places the menu's top left corner, so its height is subtracted to put its bottom on the
    // desktop's bottom edge.
    const QPoint at(place.at.x(), place.at.y() - menu.sizeHint().height());
    if (const QAction *action = menu.exec(at))
        runHoldCommand(action->data().toInt());
}

void DesktopMenu::runHoldCommand(int command)
{
    switch (command) {
    case HoldMenuStyle:
        // Without an editor's handler, the style command does nothing.
        if (openMenuStyleDialog)
            openMenuStyleDialog(MenuButtonItem);
        break;
    case HoldMenuAddProgram:
        addProgram();
        break;
    case HoldMenuRemoveProgram:
        startRemoving();
        break;
    default:
        break;
    }
}

void DesktopMenu::addProgram()
{
    const DesktopMenuContext context = m_context ? m_context() : DesktopMenuContext();
    // path is passed in and out: it starts in the Programs folder and receives the chosen program.
    QString path = programsFolder();
    if (!chooseWithFileBrowser(m_owner, path, ProgramsFilter, OpenTitle))
        return;
    // A shortcut that cannot be written is not reported: the Menu simply does not show it.
    (void)addProgramToMenu(menuFolderPath(context.dataRoot), path);
}

void DesktopMenu::startRemoving()
{
    m_choice.setRemoveMode(true);
    // Opening waits for the event loop, so the Menu shows after the hold menu's exec has returned.
    QTimer::singleShot(0, this, &DesktopMenu::showFromNewButton);
}

} // namespace kyr
