#pragma once

#include <QString>
#include <QStringList>

namespace kyr {

// Where Package writes a package given on the command line: the first line of
// User/Config/olmfolder.path, else <data root>User/Interfaces.
QString packageDestination(const QString &dataRoot);

// Where Unpackage restores a package given on the command line: the first line of
// User/Config/themefolder.path, else <data root>Themes.
QString restoreDestination(const QString &dataRoot);

// The folder in which the package chooser starts.
QString packageChooserFolder(const QString &dataRoot);

// How Package and Unpackage were asked to run.
struct PackageCommandLine
{
    bool batch = false;  // "--batch": no window, the progress lines on standard output
    QString path;        // the source folder or the package; empty for the interactive mode
    QString destination; // "--to DIR"; empty for the configured one
    bool valid = true;   // false when an option lacks its value or is unknown
};

// Reads the arguments after the program's name. Without "--batch" the arguments together are the path
// (a caller may pass a path with blanks unquoted, as one command line); a path of at most one character
// means the interactive mode.
PackageCommandLine parsePackageCommandLine(const QStringList &arguments);

} // namespace kyr
