#pragma once

#include <QByteArray>
#include <QString>

namespace kyr {

// Available and total memory in MB (2^20 bytes).
struct MemoryState
{
    double availableMb = 0;
    double totalMb = 0;

    friend bool operator==(const MemoryState &, const MemoryState &) = default;
};

// MemAvailable and MemTotal of a /proc/meminfo text; a missing line gives 0.
MemoryState parseMeminfo(const QByteArray &text);

// The machine's memory now; with the fake device $KYR_FAKE_MEMORY, "available total" in MB (for example
// "300.5 1024"), else 0 and 0.
MemoryState readMemory();

} // namespace kyr
