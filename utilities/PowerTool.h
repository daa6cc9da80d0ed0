#pragma once

#include "platform/Power.h"

class QWidget;

namespace kyr::utilities {

// Asks the user to confirm, then asks the system to restart or switch off. Returns the program's exit
// code: 0 when the request went out or the user said no, 1 when it failed or was refused (the user is told).
int confirmAndRequest(PowerAction action, QWidget *parent = nullptr);

// The program around it: reset and lightsout.
int runPowerTool(PowerAction action, int argc, char **argv);

} // namespace kyr::utilities
