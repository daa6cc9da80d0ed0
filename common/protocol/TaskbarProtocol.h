#pragma once

#include "common/protocol/ProgramNames.h"
#include "common/protocol/Protocol.h"

#include <QtGlobal>

#include <array>
#include <limits>

namespace kyr {

// Codes of the taskbar's protocol: the first parameter of MessageUser to org.kyr.KYRTaskbar, the second
// parameter 0. Codes are 16-bit; replies are 32-bit.
enum TaskbarCode : quint32
{
    TaskbarRedrawVolume = 333,       // the volume element is drawn again with the current mute state
    TaskbarVolumeLeft = 6699,        // answers the volume element's left edge (0 without one)
    TaskbarVolumeRight = 9966,       // answers the volume element's right edge
    TaskbarPageLayerChanged = 40011, // the desktop changed page or layer
    TaskbarReloadSettings = 40033,   // read the settings files again and redraw
    TaskbarTaskmanAction = 40077,    // run the taskman element's action
    TaskbarCalibrate = 40088,        // forget the calibration and open the device's settings
};

// Menu commands, the first parameter of MessageCommand to the taskbar (its hold menu and task list).
enum TaskbarCommand : quint32
{
    TaskbarCommandProperties = 40001,
    TaskbarCommandClipboardDialog = 40004,
    TaskbarCommandExit = 40005,
    TaskbarCommandCustom1Dialog = 40008,
    TaskbarCommandCaptionDialog = 40012,
    TaskbarCommandCustom5Dialog = 40013,
    TaskbarCommandClockDialog = 40014,
    TaskbarCommandStyleDialog = 40016,
    TaskbarCommandCustom2Dialog = 40018,
    TaskbarCommandCustom3Dialog = 40019,
    TaskbarCommandCustom4Dialog = 40020,
    TaskbarCommandStartDialog = 40021,
    TaskbarCommandTaskmanDialog = 40022,
    TaskbarCommandTodaybarDialog = 40023,
    TaskbarCommandVolumeDialog = 40024,
    TaskbarCommandCloseDialog = 40025,
    TaskbarCommandNetworkDialog = 40031,
    TaskbarCommandMinimizeDialog = 40032,
    TaskbarCommandFullMode = 40035,
    TaskbarCommandWirelessDialog = 40036,
    TaskbarCommandControlLatch = 40046,
    TaskbarCommandShiftLatch = 40047,
    TaskbarCommandTodaybar = 40048,
    TaskbarCommandMinimalMode = 40049,
};

namespace taskbarprotocol {

using protocol::CodeSpec;
using protocol::Modal;
using protocol::Reply;

// Every code the taskbar answers from outside; any other answers 0 and does nothing. The second parameter
// is 0 for every code: a request with another answers 0 and changes nothing.
inline constexpr std::array<CodeSpec, 7> Codes{{
    {TaskbarRedrawVolume, Reply::None, 0, 0, Modal::RunsNow, "redraw-volume"},
    {TaskbarVolumeLeft, Reply::Number, 0, 0, Modal::RunsNow, "volume-left"},
    {TaskbarVolumeRight, Reply::Number, 0, 0, Modal::RunsNow, "volume-right"},
    {TaskbarPageLayerChanged, Reply::None, 0, 0, Modal::RunsNow, "page-changed"},
    {TaskbarReloadSettings, Reply::None, 0, 0, Modal::Queued, "reload"},
    {TaskbarTaskmanAction, Reply::None, 0, 0, Modal::Queued, "taskman"},
    {TaskbarCalibrate, Reply::None, 0, 0, Modal::Queued, "calibrate"},
}};

// A menu command of the taskbar: its number (the low 16 bits of the first parameter of MessageCommand) and
// a name for scripts and logs.
struct CommandSpec
{
    quint32 command;
    const char *name;
};

// Every command the taskbar carries out, from its own menus or from another program; any other number does
// nothing. Each runs after the sender has its answer.
inline constexpr std::array<CommandSpec, 24> Commands{{
    {TaskbarCommandProperties, "properties"},
    {TaskbarCommandClipboardDialog, "clipboard-dialog"},
    {TaskbarCommandExit, "exit"},
    {TaskbarCommandCustom1Dialog, "custom1-dialog"},
    {TaskbarCommandCaptionDialog, "caption-dialog"},
    {TaskbarCommandCustom5Dialog, "custom5-dialog"},
    {TaskbarCommandClockDialog, "clock-dialog"},
    {TaskbarCommandStyleDialog, "style-dialog"},
    {TaskbarCommandCustom2Dialog, "custom2-dialog"},
    {TaskbarCommandCustom3Dialog, "custom3-dialog"},
    {TaskbarCommandCustom4Dialog, "custom4-dialog"},
    {TaskbarCommandStartDialog, "start-dialog"},
    {TaskbarCommandTaskmanDialog, "taskman-dialog"},
    {TaskbarCommandTodaybarDialog, "todaybar-dialog"},
    {TaskbarCommandVolumeDialog, "volume-dialog"},
    {TaskbarCommandCloseDialog, "close-dialog"},
    {TaskbarCommandNetworkDialog, "network-dialog"},
    {TaskbarCommandMinimizeDialog, "minimize-dialog"},
    {TaskbarCommandFullMode, "full-mode"},
    {TaskbarCommandWirelessDialog, "wireless-dialog"},
    {TaskbarCommandControlLatch, "control-latch"},
    {TaskbarCommandShiftLatch, "shift-latch"},
    {TaskbarCommandTodaybar, "todaybar"},
    {TaskbarCommandMinimalMode, "minimal-mode"},
}};

constexpr bool isCommand(quint32 command)
{
    for (const CommandSpec &entry : Commands) {
        if (entry.command == command)
            return true;
    }
    return false;
}

} // namespace taskbarprotocol

} // namespace kyr
