#pragma once

#include <QString>

namespace kyr {

// The program folder: where the programs, libraries and the shipped data/ lie; read-only, with a trailing
// "/". Found from the running program; KYR_PROGRAM_DIR overrides it (tests run their own binaries from
// elsewhere but start the real programs).
QString programFolder();

// The data root, the folder every program sees as its installation folder, with a trailing "/":
// $KYR_HOME when set, else $XDG_DATA_HOME/kyr/ (~/.local/share/kyr/). Created with mode 0700 when
// missing; empty when it cannot be created.
QString dataRoot();

// The same folder when it exists; empty otherwise. It never creates it: for code that only reads settings
// there, and must leave a machine without a data root as it is.
QString existingDataRoot();

// A private per-user folder for temporary files ($XDG_RUNTIME_DIR/kyr/, else <data root>Temp/),
// created with mode 0700, with a trailing "/".
QString tempFolder();

// A private per-user folder for files kept only to speed things up, with a trailing "/": <data root>Cache/
// when KYR_HOME is set (tests and portable set-ups keep everything in their data root), else
// $XDG_CACHE_HOME/kyr/ (~/.cache/kyr/). Created with mode 0700; empty when it cannot be created.
QString cacheFolder();

// Fills the data root from the shipped data: every file of source that the data root lacks is copied,
// folders are created as needed; a file that exists is never overwritten, and links are never followed
// or copied. Returns false when a file could not be copied.
[[nodiscard]] bool seedDataRoot(const QString &dataRoot, const QString &shippedData);

// Seeds dataRoot() from <program folder>data/.
[[nodiscard]] bool seedDataRoot();

// True when KYR_DEVICE=fake: every backend that would change the machine records instead.
bool usingFakeDevice();

} // namespace kyr
