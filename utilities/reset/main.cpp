/*
 * Runs the shared power tool with the Reboot action.
 */
#include "utilities/PowerTool.h"

int main(int argc, char **argv)
{
    return kyr::utilities::runPowerTool(kyr::PowerAction::Reboot, argc, argv);
}
