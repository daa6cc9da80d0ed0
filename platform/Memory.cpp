#include "platform/Memory.h"

#include "platform/Folders.h"

#include <QFile>
#include <QList>

namespace kyr {

namespace {

constexpr double KibPerMib = 1024.0;
constexpr qint64 MaxMeminfoBytes = 64 * 1024;

double kibOf(const QByteArray &line)
{
    // "MemTotal:       16318480 kB"
    const QList<QByteArray> parts = line.simplified().split(' ');
    bool ok = false;
    const qint64 kib = parts.value(1).toLongLong(&ok);
    return ok && kib >= 0 ? double(kib) / KibPerMib : 0.0;
}

} // namespace

MemoryState parseMeminfo(const QByteArray &text)
{
    MemoryState state;
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith("MemAvailable:"))
            state.availableMb = kibOf(line);
        else if (line.startsWith("MemTotal:"))
            state.totalMb = kibOf(line);
    }
    return state;
}

MemoryState readMemory()
{
    if (usingFakeDevice()) {
        const QList<QByteArray> parts = qgetenv("KYR_FAKE_MEMORY").simplified().split(' ');
        return {parts.value(0).toDouble(), parts.value(1).toDouble()};
    }
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // /proc files report no size: read what there is.
    return parseMeminfo(file.read(MaxMeminfoBytes));
}

} // namespace kyr
