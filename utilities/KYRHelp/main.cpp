/*
 * Entry point of the help program; runHelpViewer does all the work.
 */
#include "utilities/KYRHelp/HelpViewer.h"

int main(int argc, char **argv)
{
    return kyr::utilities::runHelpViewer(argc, argv);
}
