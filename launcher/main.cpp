/*
 * Hands the command line to the launcher program and returns its exit code.
 */
#include "launcher/LauncherProgram.h"

int main(int argc, char **argv)
{
    return kyr::runLauncher(argc, argv);
}
