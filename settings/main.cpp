/*
 * Program entry that passes argc and argv to runSettings and returns its exit code.
 */
#include "settings/SettingsProgram.h"

int main(int argc, char **argv)
{
    return kyr::settings::runSettings(argc, argv);
}
