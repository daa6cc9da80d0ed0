#pragma once

namespace kyr {

// The launcher program: finds the running desktop's theme, makes sure it is the only launcher (a second
// start hands its folder to the first and ends), and shows the window.
int runLauncher(int argc, char **argv);

} // namespace kyr
