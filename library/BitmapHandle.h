#pragma once

#include <QImage>

// What the library's picture handles hold. Private to the library: callers see only the opaque handles of
// include/KYRLib.h.
struct KYR_Bitmap
{
    QImage image;
};

struct KYR_Icon
{
    QImage image;
};
