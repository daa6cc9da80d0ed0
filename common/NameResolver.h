#pragma once

#include <QString>

namespace kyr {

// Theme pictures and names were made on case-insensitive file systems. Returns path itself when it
// exists; otherwise the existing path whose components match it ignoring case, found folder by folder
// from the deepest part that exists; otherwise an empty string. When several names match, the one that
// sorts first wins, so the answer does not depend on the directory order.
QString resolveCaseInsensitive(const QString &path);

} // namespace kyr
