#pragma once

#include <QImage>
#include <QString>

namespace kyr {

// The icon a slot shows for its target at size x size pixels: the built-in icon of a directive or of one
// of the desktop's words; else by the target attribute (without the lock) the folder icon for a folder or
// a storage card and the device icon for the root; else the icon the platform gives for the target, with
// "@launcher" standing for the launcher program. Null when there is none.
QImage iconForTarget(const QString &target, int size, int attribute, const QString &dataRoot);

} // namespace kyr
