#pragma once

#include <QPoint>
#include <QSize>

namespace kyr::volume {

// Where the popup of a given size goes: below the work area's top, at the taskbar's volume element
// (asked over the bus; at the left side of the screen when no taskbar answers). Screen coordinates.
QPoint popupPosition(QSize popupSize);

// The program: one popup at a time (a second start brings the open one forward), closed for good when
// the popup closes. It owns org.kyr.KYRVOL: a posted WM_CLOSE (16) closes the popup keeping the level.
// Returns the exit code.
int runVolume(int argc, char **argv);

} // namespace kyr::volume
