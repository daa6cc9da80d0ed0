#pragma once

// The names the programs find each other by: window classes (each owns org.kyr.<Class> on the session bus,
// platform/MessageBus.h), program file names in the program folder, and the words of their command lines.

namespace kyr::programs {

// Window classes.
inline constexpr char16_t DesktopClass[] = u"KYRTop";
inline constexpr char16_t DesktopTitle[] = u"KYR";
inline constexpr char16_t TaskbarClass[] = u"KYRTaskbar";
inline constexpr char16_t LauncherClass[] = u"KYRNav";
inline constexpr char16_t VolumeClass[] = u"KYRVOL";
inline constexpr char16_t PackageClass[] = u"KYRPackage";
inline constexpr char16_t FileDialogClass[] = u"KYROPENFILEDIALOG";

// Program files, as they lie in the program folder (without ".exe").
inline constexpr char16_t Desktop[] = u"KYR";
inline constexpr char16_t Taskbar[] = u"taskbar";
inline constexpr char16_t Launcher[] = u"KYRLauncher";
inline constexpr char16_t Settings[] = u"Settings";
inline constexpr char16_t Package[] = u"Package";
inline constexpr char16_t Unpackage[] = u"Unpackage";
inline constexpr char16_t EventRunner[] = u"beacon";
inline constexpr char16_t EventEditor[] = u"EventEditor";
inline constexpr char16_t Volume[] = u"Volume";
inline constexpr char16_t Tweakbox[] = u"Tweakbox";
inline constexpr char16_t Run[] = u"Run";
inline constexpr char16_t Help[] = u"KYRHelp";
inline constexpr char16_t DisplayOff[] = u"blackout";
inline constexpr char16_t Reset[] = u"reset";
inline constexpr char16_t PowerOff[] = u"lightsout";

// The desktop's command line after a theme switch: skip the start-up events.
inline constexpr char16_t SwitchWord[] = u"SWITCH";

} // namespace kyr::programs
