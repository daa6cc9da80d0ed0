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
// the destination without following links, and existing files of the same names are replaced. The table is
// read from the package into memory.
RestoreResult restorePackage(const QString &packagePath, const QString &destination,
                             const ProgressSink &progress);
RestoreResult restorePackage(PackageReader &reader, const QString &destination, const ProgressSink &progress);

// The final line for a status.
QString restoreStatusLine(RestoreStatus status);

} // namespace kyr
