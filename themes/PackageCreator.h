#pragma once

#include "themes/PackageFormat.h"

#include <QString>

namespace kyr {

enum class CreateStatus
{
    Ok,             // every file was packed and the package checks out
    Failed,         // a file was left out, or the package could not be written (then it is removed)
    ProcessAborted, // the source is not a folder that can be packed; nothing was written
};

struct CreateResult
{
    CreateStatus status = CreateStatus::ProcessAborted;
    QString packagePath;
    int skipped = 0; // files that are not in the package
};

// Packs the theme root folder source into destination/<source's name>.olm, creating the destination
// folder when needed, and reports each step to progress, the last line being the status. Files of the root
// folder and of two folder levels below it are packed, in name order; deeper folders are left out. Links,
// special files, names that are not UTF-8 or that the format cannot carry, and files that cannot be read
// are left out and listed, and make the status "Failed"; a file is read only through an open that refuses
// links and FIFOs. The package is written to a new file beside its name and renamed over it once whole:
// a link at that name is replaced, not followed, and a package that cannot be written whole is removed.
CreateResult createPackage(const QString &source, const QString &destination, const ProgressSink &progress);

// The final line for a status.
QString createStatusLine(CreateStatus status);

} // namespace kyr
