#pragma once

#include "tests/support/TestData.h"

#include <QColor>
#include <QImage>
#include <QString>

namespace kyr::test {

// A data root with a one-colour desktop image configured for a screen width.
inline bool writeDesktopTheme(const TempDataRoot &root, QRgb colour = qRgb(30, 90, 160), int width = 240,
                              const QString &stored = QStringLiteral("%sThemes/Test/Desk.png"))
{
    QImage image(width, width * 4 / 3, QImage::Format_RGB32);
    image.fill(colour);
    return root.writeUtf16(QStringLiteral("User/Config/desktop%1.dat").arg(width), stored) &&
           root.writeBytes(QStringLiteral("Themes/Test/.keep"), {}) &&
           image.save(root.filePath(QStringLiteral("Themes/Test/Desk.png")), "PNG");
}

} // namespace kyr::test
