#pragma once

#include <QByteArray>
#include <QString>

namespace kyr {

// Replaces the file at path with bytes in one step: readers see the old file or the new one, never half
// of either. Returns false (and leaves the old file) when anything fails; errorText, when given, says why.
[[nodiscard]] bool writeFileAtomically(const QString &path, const QByteArray &bytes,
                                       QString *errorText = nullptr);

} // namespace kyr
