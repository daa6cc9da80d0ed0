#pragma once

#include <QtGlobal>

namespace kyr {

// The message numbers that travel between programs in Send and Post. Each protocol declares its own
// codes (the first parameter of User) in its own header.
enum WindowMessage : quint32
{
    MessageClose = 0x0010,   // end the program
    MessageCommand = 0x0111, // a menu command; the code is the first parameter
    MessageUser = 0x0400,    // a protocol request; the code is the first parameter
};

} // namespace kyr
