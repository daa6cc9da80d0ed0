/*
 * Runs the shared package tool in its Unpackage mode with the command line.
 */
#include "themes/PackageProgram.h"

int main(int argc, char **argv)
{
    return kyr::runPackageTool(kyr::PackageTool::Unpackage, argc, argv);
}
