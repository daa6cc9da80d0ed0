#pragma once

#include <QString>

class QWidget;

namespace kyr {

// Lets the user pick a file, a folder or a directive with the "File Browser" of libkyr.so, which is
// loaded by absolute path from the program folder for the call and unloaded afterwards.
// path: in, the folder to start in (empty = the root); out, the chosen text when true is returned.
// filter: "*.exe", "*.bmp", "*.olm", "*.*" or "***" (folders only); it also picks the starting kind.
// title: drawn at the top of the chooser.
// Returns false when the user cancels, when a chooser is already open in this process or when the
// library cannot be loaded; path is then left as it was. The owner's windows do not react while
// the chooser is open.
bool chooseWithFileBrowser(QWidget *owner, QString &path, const QString &filter, const QString &title);

// The standard Qt file dialog on a caller's UTF-16 path buffer of `units` units (260 for the C
// interface). On entry the buffer holds a terminated starting file or folder (may be empty); on
// success it holds the chosen existing file, terminated. It is left untouched on cancel, and when the
// chosen path does not fit the buffer (the user is told; a path is never cut).
// filter: the open-file filter, description and pattern list alternating, each item ended by '\0'
// (the list itself ended by an empty item) or separated by '|'; patterns in a list are separated by
// ';' ("Pictures\0*.bmp;*.png\0\0"). A text without separators is used as a Qt name filter as it is.
bool standardOpenFileDialog(QWidget *owner, char16_t *path, int units, const QString &filter,
                            const QString &title);

} // namespace kyr
