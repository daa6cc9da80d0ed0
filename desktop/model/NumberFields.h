#pragma once

#include "common/TextReader.h"

#include <initializer_list>

namespace kyr {

// Reads numbers into the fields in order, stopping at the first that is missing: like a formatted read,
// the fields after a missing number keep what they held.
inline bool readNumberFields(TextReader &reader, std::initializer_list<int *> fields)
{
    for (int *field : fields) {
        if (!reader.readInt(*field))
            return false;
    }
    return true;
}

} // namespace kyr
