/*
 * Hands the whole program to runDisplayOff.
 */
#include "utilities/blackout/DisplayOff.h"

int main(int argc, char **argv)
{
    return kyr::utilities::runDisplayOff(argc, argv);
}
