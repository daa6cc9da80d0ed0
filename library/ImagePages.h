#pragma once

#include <QImage>

namespace kyr {

// Maps the memory pages of a fresh image in one call, ready to be written, instead of one page fault at a
// time while it is first drawn. A full-screen image spans hundreds of pages, and a page fault is dear on
// some machines (virtual ones above all), so the desktop's first frame fills its large surfaces this way.
// The pixels are left as they are; on a kernel that does not know the request the pages come in by faults
// as before. The image must not be shared with another QImage (its pixels are not detached here).
void mapImagePages(const QImage &image);

} // namespace kyr
