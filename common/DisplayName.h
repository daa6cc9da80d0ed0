#pragma once

#include <QString>

namespace kyr {

// The name the shell shows for a file, and what theme pictures, Menu shortcuts and event files are named
// after:
//  - a ".desktop" entry: its Name;
//  - a folder: its whole name ("Photos.2020");
//  - anything else: the file name without its last extension ("notes.txt" -> "notes", "Tool.lnk" ->
//    "Tool"); a name whose only dot is its first character keeps it (".profile").
// Only an absolute path is looked at on disk; a target that is no path ("@clock", "layer 1") is its own
// name. A "\\" counts as a separator as well, as in themes written on the handhelds. Empty for the root.
QString displayName(const QString &path);

// The file name without its last extension, by the rule above (no disk access).
QString withoutExtension(QStringView fileName);

} // namespace kyr
