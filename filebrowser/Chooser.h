#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace kyr::filebrowser {

// Runs the "File Browser" modally over the owner's windows (owner may be null) and brings the owner
// forward afterwards. Returns the confirmed text, or nothing when the user cancelled, when a chooser is
// already open in this process, or when there is no widget application on this thread to show it.
std::optional<QString> runChooser(QWidget *owner, const QString &start, const QString &filter,
                                  const QString &title);

// True while a chooser of this process is open.
bool chooserOpen();

} // namespace kyr::filebrowser
