#pragma once

#include "common/TargetWords.h"
#include "common/protocol/ProgramNames.h"
#include "common/protocol/Protocol.h"
#include "common/protocol/TaskbarProtocol.h"

#include <QStringView>
#include <QtGlobal>

#include <array>
#include <limits>
#include <optional>

namespace kyr {

// The desktop's window class: its bus name is org.kyr.KYRTop (platform/MessageBus.h).
inline constexpr const char16_t *DesktopWindowClass = programs::DesktopClass;
// The taskbar's window class, which the desktop closes when it ends and tells about page changes.
inline constexpr const char16_t *TaskbarWindowClass = programs::TaskbarClass;

// Codes of the desktop's protocol: the first parameter of MessageUser (common/protocol/WindowMessages.h), the
// argument in the second. Codes are 16-bit; replies are 32-bit. The codes marked "text" are asked with
// Text and answer a path of at most 259 units; the others are asked with Send or Post.
enum DesktopCode : quint32
{
    DesktopChangePageLayer = 6676, // argument: page in bits 0-15, layer in bits 16-31
    DesktopThemeFolder = 6677,     // text: the theme folder of the current desktop image
    DesktopThemeRootFolder = 6678, // text: the folder that holds the desktop image
    DesktopReloadPluginsFromHook = 9968,
    DesktopReloadPlugins = 9969,
    DesktopShowMenuPopup = 9970,
    DesktopGetPage = 40001,
    DesktopGetLayer = 40002,
    DesktopGetInboxCount = 40003,
    DesktopGetTasksCount = 40004,
    DesktopGetAppointmentCount = 40005,
    DesktopGetTasksOverdue = 40006,
    DesktopInstallationFolder = 40007, // text: the data root, ending in "/"
    DesktopVersionMajor = 40008,
    DesktopVersionMinor = 40009,
    DesktopVersionBuild = 40010,
    DesktopVersionFourth = 40011, // also the code the desktop posts to the taskbar after a page change
    DesktopHoldMenuAt = 40012,    // argument: x in bits 0-15, y in bits 16-31
    DesktopGetSlotId = 40013,     // answered 0, as every code the desktop does not know
    DesktopMoveSlot = 40014,
    DesktopSlotProperties = 40015,
    DesktopRemoveSlot = 40016,
    DesktopCopySlot = 40017,
    DesktopCutSlot = 40018,
    DesktopReloadSettings = 40033, // re-read defaults.dat and pim.dat
    DesktopFullRefresh = 40034,
    DesktopRegisterEventRunner = 40035,
    // The desktop's native window id (the X11 window), 0 when it has none. KYR_WindowHandle asks it, so
    // that other programs can own dialogs by the desktop and recognise it as the foreground window.
    DesktopGetWindowId = 40090,
    // Opens one of the desktop's own words (argument: its index in desktopprotocol::OpenWords) as a slot
    // with that target would. The taskbar's action files name these words; only the words of the table can
    // be asked for, never a program or a path.
    DesktopOpenWord = 40091,
};

namespace desktopprotocol {

using protocol::CodeSpec;
using protocol::Modal;
using protocol::Reply;

inline constexpr qint64 AnyArgument = std::numeric_limits<qint64>::max();
inline constexpr qint64 Packed = 0xFFFFFFFFLL; // two 16-bit halves
inline constexpr int FirstPage = 1;
inline constexpr int LastPage = 99;
inline constexpr int FirstLayer = 0;
inline constexpr int LastLayer = 99;
inline constexpr int FirstSlot = 1;
inline constexpr int LastSlot = 64;
inline constexpr int MenuButtonItem = 99; // with 40014-40016 only

// The desktop's own words that another program may ask it to open (code 40091), by index. Each matches a
// target as the desktop matches it: on its first characters (all of them, or `compared`), ignoring case;
// "@my device" only as the whole target.
struct OpenWord
{
    const char16_t *text;
    qsizetype compared; // 0: the whole word; -1: the whole target must be the word
};

inline constexpr qsizetype WholeTarget = -1;
inline constexpr qsizetype PagePropertiesCompared = 15;

inline constexpr std::array<OpenWord, 6> OpenWords{{
    {words::Launcher, 0},
    {words::Programs, 0},
    {words::MyDevice, WholeTarget},
    {words::DesktopProperties, 0},
    {words::PageProperties, PagePropertiesCompared},
    {words::Back, 0},
}};

// The index of the desktop's word that a target names, or nothing for any other target.
inline std::optional<int> openWordIndex(QStringView target)
{
    for (std::size_t i = 0; i < OpenWords.size(); ++i) {
        const QStringView word(OpenWords[i].text);
        const bool matches =
            OpenWords[i].compared == WholeTarget
                ? target.compare(word, Qt::CaseInsensitive) == 0
                : target.startsWith(OpenWords[i].compared > 0 ? word.left(OpenWords[i].compared) : word,
                                    Qt::CaseInsensitive);
        if (matches)
            return int(i);
    }
    return std::nullopt;
}

// Every code the desktop answers from outside. A code missing here answers 0 and does nothing; the
// argument's range is checked again after unpacking (pages 1-99, layers 0-99, slots in use).
inline constexpr std::array<CodeSpec, 29> Codes{{
    {DesktopChangePageLayer, Reply::None, 0, Packed, Modal::Queued, "page"},
    {DesktopThemeFolder, Reply::Text, -AnyArgument, AnyArgument, Modal::RunsNow, "theme-folder"},
    {DesktopThemeRootFolder, Reply::Text, -AnyArgument, AnyArgument, Modal::RunsNow, "theme-root"},
    {DesktopReloadPluginsFromHook, Reply::None, -AnyArgument, AnyArgument, Modal::Queued, "plugins-hook"},
    {DesktopReloadPlugins, Reply::None, -AnyArgument, AnyArgument, Modal::Queued, "plugins"},
    {DesktopShowMenuPopup, Reply::None, -AnyArgument, AnyArgument, Modal::Queued, "menu"},
    {DesktopGetPage, Reply::Number, -AnyArgument, AnyArgument, Modal::RunsNow, "get-page"},
    {DesktopGetLayer, Reply::Number, -AnyArgument, AnyArgument, Modal::RunsNow, "get-layer"},
    {DesktopGetInboxCount, Reply::Number, -AnyArgument, AnyArgument, Modal::RunsNow, "inbox"},
    {DesktopGetTasksCount, Reply::Number, -AnyArgument, AnyArgument, Modal::RunsNow, "tasks"},
    {DesktopGetAppointmentCount, Reply::Number, -AnyArgument, AnyArgument, Modal::RunsNow, "appointments"},
    {DesktopGetTasksOverdue, Reply::Number, -AnyArgument, AnyArgument, Modal::RunsNow, "overdue"},
    {DesktopInstallationFolder, Reply::Text, -AnyArgument, AnyArgument, Modal::RunsNow, "folder"},
    {DesktopVersionMajor, Reply::Number, -AnyArgument, AnyArgument, Modal::RunsNow, "version-major"},
    {DesktopVersionMinor, Reply::Number, -AnyArgument, AnyArgument, Modal::RunsNow, "version-minor"},
    {DesktopVersionBuild, Reply::Number, -AnyArgument, AnyArgument, Modal::RunsNow, "version-build"},
    {DesktopVersionFourth, Reply::Number, -AnyArgument, AnyArgument, Modal::RunsNow, "version-fourth"},
    {DesktopHoldMenuAt, Reply::None, 0, Packed, Modal::Queued, "hold"},
    {DesktopGetSlotId, Reply::Number, -AnyArgument, AnyArgument, Modal::RunsNow, "slot-id"},
    {DesktopMoveSlot, Reply::None, FirstSlot, MenuButtonItem, Modal::Queued, "move"},
    {DesktopSlotProperties, Reply::None, FirstSlot, MenuButtonItem, Modal::Queued, "properties"},
    {DesktopRemoveSlot, Reply::None, FirstSlot, MenuButtonItem, Modal::Queued, "remove"},
    {DesktopCopySlot, Reply::None, FirstSlot, LastSlot, Modal::Queued, "copy"},
    {DesktopCutSlot, Reply::None, FirstSlot, LastSlot, Modal::Queued, "cut"},
    {DesktopReloadSettings, Reply::None, -AnyArgument, AnyArgument, Modal::Queued, "reload"},
    {DesktopFullRefresh, Reply::None, -AnyArgument, AnyArgument, Modal::Queued, "refresh"},
    {DesktopRegisterEventRunner, Reply::None, -AnyArgument, AnyArgument, Modal::RunsNow, "register-events"},
    {DesktopGetWindowId, Reply::Number, -AnyArgument, AnyArgument, Modal::RunsNow, "window-id"},
    {DesktopOpenWord, Reply::None, 0, qint64(OpenWords.size()) - 1, Modal::Queued, "open-word"},
}};

} // namespace desktopprotocol

// What the desktop posts to the taskbar's window (MessageUser) after every change of page or layer.
inline constexpr quint32 TaskbarPageChanged = TaskbarPageLayerChanged; // from the taskbar's table

// The version a running desktop reports: 2.40, build 1.
inline constexpr quint32 DesktopMajorVersion = 2;
inline constexpr quint32 DesktopMinorVersion = 40;
inline constexpr quint32 DesktopBuildNumber = 1;

// Menu commands, the first parameter of MessageCommand. A second start of the desktop posts this one to
// the running desktop, which comes to the front (the running desktop's own menus never use it).
enum DesktopCommand : quint32
{
    DesktopCommandComeForward = 40035,
};

} // namespace kyr
