#pragma once

#include <QString>

class QWidget;

namespace kyr {

// Lets the user pick a file, a folder or a directive with the "File Browser" of libkyr.so.
// The library is loaded from the program folder for the call and unloaded afterwards.
// path: in, the starting selection (may be empty); out, the chosen path when true is returned.
// filter: "Type\0*.ext\0" pairs written with '|' or '\0' separators; title: the chooser's title.
// Returns false when the user cancels, when a chooser is already open in this process or when the
// library cannot be loaded; path is then left as it was.
bool chooseWithFileBrowser(QWidget *owner, QString &path, const QString &filter, const QString &title);

// The standard Qt file dialog working on a caller's UTF-16 path buffer of `units` units (260 for
// the C interface). The buffer holds the starting path on entry and the chosen path, terminated, on
// success; it is left untouched on cancel or when the chosen path does not fit.
bool standardOpenFileDialog(QWidget *owner, char16_t *path, int units, const QString &filter,
                            const QString &title);

} // namespace kyr
