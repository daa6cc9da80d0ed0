#pragma once

#include "common/config/DesktopConfig.h"
#include "desktop/shell/MenuPopup.h"
#include "desktop/targets/MenuFolder.h"
#include "platform/Screen.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class QWidget;

namespace kyr {

class TargetOpener;

// What the Menu is drawn with and where it finds its shortcuts; asked each time the Menu opens, so a
// changed theme or defaults file shows at once.
struct DesktopMenuContext
{
    QString dataRoot; // ends in "/"
    QString themeRootFolder;
    QString imageExtension = QStringLiteral(".png");
    ScreenGeometry screen;
    MenuStyle style;
    DefaultsSettings defaults;
    QColor pageText = Qt::black; // for Menu style text colours whose red is -1
};

// Where and how the Menu popup opens, in screen pixels.
struct MenuPlacement
{
    QPoint at;
    bool bottomAligned = false; // the popup opens upwards from at

    friend bool operator==(const MenuPlacement &, const MenuPlacement &) = default;
};

// From the Menu button (its rectangle in desktop pixels and its alignments): at its right edge when it is
// aligned right (1), else its left edge; below its top when it is aligned to the bottom (1), opening
// upwards, else below its bottom.
MenuPlacement menuButtonPlacement(const QRect &button, int horizontalAlignment, int verticalAlignment,
                                  const ScreenGeometry &screen);
// From the New button: upwards from the desktop's bottom left corner.
MenuPlacement newButtonPlacement(const ScreenGeometry &screen);

// The commands of the New button's hold menu.
enum HoldMenuCommand
{
    HoldMenuStyle = 53000,
    HoldMenuAddProgram = 53001,
    HoldMenuRemoveProgram = 53002,
};

// The language texts of the hold menu.
inline constexpr int AddProgramText = 300;
inline constexpr int RemoveProgramText = 301;
inline constexpr int MenuStyleText = 302;

// The icon a Menu entry shows at the small size: the theme's own icon for it, else the platform's.
QImage menuEntryIcon(const QString &path, const DesktopMenuContext &context);

// The desktop's Menu: the popup of the user's Menu folder, and the New button's hold menu that adds a
// program to it, removes one, or opens its style.
class DesktopMenu : public QObject
{
    Q_OBJECT

public:
    DesktopMenu(TargetOpener &opener, std::function<DesktopMenuContext()> context, QWidget *owner);
    ~DesktopMenu() override;

    // Opens the Menu popup at a point, unless one is open. A Menu without shortcuts does not open. The
    // remove mode ends when the popup closes, and also when it could not open.
    void show(QPoint at, bool bottomAligned);
    // After a tap on the Menu button; the desktop takes the keyboard focus back when the popup closes.
    void showFromMenuButton(const QRect &button, int horizontalAlignment, int verticalAlignment);
    // The protocol's "show the Menu" code, as from the New button.
    void showFromNewButton();

    bool isOpen() const { return !m_popup.isNull(); }
    MenuPopup *popup() const { return m_popup.data(); }
    MenuChoice &choice() { return m_choice; }

    // The New button's hold menu: shows it at the desktop's bottom left and runs the chosen command.
    void runHoldMenu();
    void runHoldCommand(int command);
    // "Add program to Menu": the user picks a program in the file browser, starting in the Programs
    // folder; it is added as a shortcut. Nothing happens when the user cancels.
    void addProgram();
    // The next choice in the Menu deletes a shortcut: sets the remove mode and opens the Menu (queued,
    // as a posted message).
    void startRemoving();

    // Opens the Menu style dialog for the Menu button (item 99); the editors set it.
    std::function<void(int item)> openMenuStyleDialog;

    static constexpr int MenuButtonItem = 99;

private:
    void chosen(int index);
    void popupClosed();

    TargetOpener &m_opener;
    std::function<DesktopMenuContext()> m_context;
    QPointer<QWidget> m_owner;
    QPointer<MenuPopup> m_popup;
    QList<MenuEntry> m_entries;
    QString m_menuFolder;
    MenuChoice m_choice;
    bool m_refocusOwner = false;
};

} // namespace kyr
