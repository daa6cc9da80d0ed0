#pragma once

#include "common/TargetWords.h"

#include <QString>

#include <optional>

namespace kyr {

// The launcher is named by this word at the start of a target, ignoring case.
inline constexpr const char16_t *LauncherWord = words::Launcher;

// "<data root>KYRLauncher.exe": the launcher, from the program folder.
QString launcherProgram(const QString &dataRoot);

// The built-in icon a slot shows for its target: the icon of a directive or of one of the desktop's words;
// else by the target attribute (without the lock) the folder icon for a folder or a storage card and the
// device icon for the root. Nothing when the platform's icon for the target is what shows.
std::optional<int> builtinIconForSlot(const QString &target, int attribute);

// The file whose platform icon a target shows: the target itself, with "@launcher" standing for the
// launcher program.
QString platformIconSubject(const QString &target, const QString &dataRoot);

} // namespace kyr
