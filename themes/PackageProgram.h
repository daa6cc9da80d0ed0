#pragma once

#include "themes/PackageFolders.h"

#include <QStringList>

class QTextStream;

namespace kyr {

enum class PackageTool
{
    Package,   // packs a theme root folder
    Unpackage, // restores a package
};

// The whole program: the batch mode without a window, or the single-instance progress window.
int runPackageTool(PackageTool tool, int argc, char **argv);

// The batch mode: the work for a path given on the command line, each progress line written to out.
// Returns 0 exactly when the last line is "Status: OK".
int runPackageBatch(PackageTool tool, const PackageCommandLine &command, const QString &dataRoot,
                    QTextStream &out);

// The exit code for the lines a run showed.
int exitCodeFor(const QStringList &lines);

} // namespace kyr
