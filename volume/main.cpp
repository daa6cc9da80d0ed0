/*
 * Starts the volume program and passes its exit code back.
 */
#include "volume/VolumeProgram.h"

int main(int argc, char **argv)
{
    return kyr::volume::runVolume(argc, argv);
}
