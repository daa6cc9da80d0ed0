#pragma once

#include <QStringView>

#include <array>

// The words a target can be instead of a path: the directives, which name a function of the system
// ("@clock" opens the date and time settings), and the desktop's own words ("@launcher", "@back", ...). The
// directive runner, the target opener, the built-in icons and the target chooser all take the words from
// here; each keeps its own matching rule (most compare the start of the target, ignoring case).

namespace kyr::words {

enum class Kind
{
    SettingsPage, // opens a page of the system's settings
    NewItem,      // creates a personal-information item
    Desktop,      // one of the desktop's own words
};

struct TargetWord
{
    const char16_t *text;
    Kind kind;
    bool offered; // listed in the target chooser
};

inline constexpr char16_t Audio[] = u"@audio";
inline constexpr char16_t Back[] = u"@back";
inline constexpr char16_t Backlight[] = u"@backlight";
inline constexpr char16_t Bluetooth[] = u"@bluetooth";
inline constexpr char16_t Buttons[] = u"@buttons";
inline constexpr char16_t Clock[] = u"@clock";
inline constexpr char16_t Connections[] = u"@connections";
inline constexpr char16_t DesktopProperties[] = u"@desktop properties";
inline constexpr char16_t Input[] = u"@input";
inline constexpr char16_t ITask[] = u"@itask";
inline constexpr char16_t Launcher[] = u"@launcher";
inline constexpr char16_t Memory[] = u"@memory";
inline constexpr char16_t Menus[] = u"@menus";
inline constexpr char16_t MyDevice[] = u"@my device";
inline constexpr char16_t Network[] = u"@network";
inline constexpr char16_t OwnerInformation[] = u"@owner information";
inline constexpr char16_t PageProperties[] = u"@page properties";
inline constexpr char16_t Password[] = u"@password";
inline constexpr char16_t Power[] = u"@power";
inline constexpr char16_t PowerG[] = u"@powerg";
inline constexpr char16_t Programs[] = u"@programs";
inline constexpr char16_t RegionalSettings[] = u"@regional settings";
inline constexpr char16_t RemovePrograms[] = u"@remove programs";
inline constexpr char16_t SoundsAndNotifications[] = u"@sounds & notifications";
inline constexpr char16_t Today[] = u"@today";
inline constexpr char16_t NewAppointment[] = u"@new appointment";
inline constexpr char16_t NewContact[] = u"@new contact";
inline constexpr char16_t NewNote[] = u"@new note";
inline constexpr char16_t NewEmail[] = u"@new email";
inline constexpr char16_t NewTask[] = u"@new task";

// Every word, the chooser's in its order.
inline constexpr std::array<TargetWord, 30> All{{
    {Audio, Kind::SettingsPage, true},
    {Back, Kind::Desktop, true},
    {Backlight, Kind::SettingsPage, true},
    {Bluetooth, Kind::SettingsPage, true},
    {Buttons, Kind::SettingsPage, true},
    {Clock, Kind::SettingsPage, true},
    {Connections, Kind::SettingsPage, true},
    {DesktopProperties, Kind::Desktop, true},
    {Input, Kind::SettingsPage, true},
    {ITask, Kind::SettingsPage, true},
    {Launcher, Kind::Desktop, true},
    {Memory, Kind::SettingsPage, true},
    {Menus, Kind::SettingsPage, true},
    {MyDevice, Kind::Desktop, true},
    {Network, Kind::SettingsPage, true},
    {OwnerInformation, Kind::SettingsPage, true},
    {Password, Kind::SettingsPage, true},
    {Power, Kind::SettingsPage, true},
    {PowerG, Kind::SettingsPage, true},
    {Programs, Kind::Desktop, true},
    {RegionalSettings, Kind::SettingsPage, true},
    {RemovePrograms, Kind::SettingsPage, true},
    {SoundsAndNotifications, Kind::SettingsPage, true},
    {Today, Kind::SettingsPage, true},
    {PageProperties, Kind::Desktop, false},
    {NewAppointment, Kind::NewItem, false},
    {NewContact, Kind::NewItem, false},
    {NewNote, Kind::NewItem, false},
    {NewEmail, Kind::NewItem, false},
    {NewTask, Kind::NewItem, false},
}};

} // namespace kyr::words
