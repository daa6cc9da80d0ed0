#include "library/ImagePages.h"

#include <sys/mman.h>
#include <unistd.h>

namespace kyr {

namespace {

// Smaller images take a few faults at most: not worth a system call.
constexpr qsizetype MinimumBytes = 64 * 1024;

quintptr pageSize()
{
    static const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? quintptr(size) : 4096;
}

} // namespace

void mapImagePages(const QImage &image)
{
#ifdef MADV_POPULATE_WRITE
    if (image.isNull() || image.sizeInBytes() < MinimumBytes)
        return;
    const auto first = quintptr(image.constBits());
    const quintptr start = first - first % pageSize();
    const quintptr end = first + quintptr(image.sizeInBytes());
    // Only the advice's result differs between kernels; the pixels are the same either way.
    (void)madvise(reinterpret_cast<void *>(start), size_t(end - start), MADV_POPULATE_WRITE);
#else
    Q_UNUSED(image);
#endif
}

} // namespace kyr
