#pragma once

#include "themes/PackageFormat.h"

#include <QString>

namespace kyr {

class PackageReader;

enum class RestoreStatus
{
    Ok,             // every file of the table was restored and the theme has its "olm.def"
    Failed,         // the table was worked through, but a file is missing or the theme has no "olm.def"
    ProcessAborted, // a folder could not be created
    InvalidPackage, // no usable file table
};

struct RestoreResult
{
    RestoreStatus status = RestoreStatus::InvalidPackage;
    QString themeRoot; // the restored theme root folder, once known
    int failures = 0;  // files and folders of the table that were not restored
};

// Restores a package into destination/<root name> (the destination is created when needed), driven by its
// file table, and reports each step to progress, the last line being the status. Nothing is ever written
// outside the destination: every name is checked component by component, folders and files are created below
// the destination without following links, and existing files of the same names are replaced. Folders lie
// at most MaxRestoredFolderLevels below the root and names fit a path buffer; a name over those limits is
// refused and counted as a failure. Each entry is written once: a later table line naming it again is
// skipped with a line of its own. The table is read into memory (at most 16 MiB, its first MaxTableLines
// lines worked through); the entries are found in one walk over their headers and streamed out, so the
// memory taken follows the table, never the package.
RestoreResult restorePackage(const QString &packagePath, const QString &destination,
                             const ProgressSink &progress);
RestoreResult restorePackage(PackageReader &reader, const QString &destination, const ProgressSink &progress);

// The final line for a status.
QString restoreStatusLine(RestoreStatus status);

} // namespace kyr
