/*
 * Works out where the package tools read and write, and how they were asked to run. Each
 * destination comes from the first line of a path file in the config folder, or from a default
 * under the data root when that line is empty or the file is missing. The package default is the
 * same folder the chooser opens in. parsePackageCommandLine separates the interactive mode from
 * "--batch", which takes options.
 */
#include "themes/PackageFolders.h"

#include "common/Paths.h"
#include "common/TextReader.h"

namespace kyr {

namespace {

// The first line of a path file, or nothing when the file is missing or the line is empty.
QString configuredFolder(const QString &dataRoot, QStringView fileName)
{
    TextReader reader = TextReader::fromFile(configFile(dataRoot, fileName));
    // A missing file or line becomes an empty string, which makes orDefault pick the fallback.
    return reader.readLine(MaxPath - 1).value_or(QString());
}

QString orDefault(const QString &configured, const QString &fallback)
{
    return configured.isEmpty() ? fallback : configured;
}

} // namespace

QString packageDestination(const QString &dataRoot)
{
    return orDefault(configuredFolder(dataRoot, u"olmfolder.path"),
                     joinPath(dataRoot, {ProfileFolderName, u"Interfaces"}));
}

QString restoreDestination(const QString &dataRoot)
{
    return orDefault(configuredFolder(dataRoot, u"themefolder.path"), joinPath(dataRoot, {u"Themes"}));
}

QString packageChooserFolder(const QString &dataRoot)
{
    return joinPath(dataRoot, {ProfileFolderName, u"Interfaces"});
}

PackageCommandLine parsePackageCommandLine(const QStringList &arguments)
{
    PackageCommandLine command;
    // value(0) gives an empty string for no arguments, so an empty list means interactive mode
    // with no path.
    if (arguments.value(0) != QLatin1String("--batch")) {
        const QString path = arguments.join(u' ');
        // ["My", "Theme"] becomes "My Theme". A single character such as "x" still means
        // interactive.
        if (path.size() > 1)
            command.path = path;
        return command;
    }
    command.batch = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // A trailing "--to", an unknown "--" option or a second path all fall to the last branch
        // and make the command invalid.
        if (argument == QLatin1String("--to") && i + 1 < arguments.size())
            command.destination = arguments.at(++i);
        else if (command.path.isEmpty() && !argument.startsWith(QLatin1String("--")))
            command.path = argument;
        else
            command.valid = false;
    }
    // Batch mode is valid only with a path.
    command.valid = command.valid && !command.path.isEmpty();
    return command;
}

} // namespace kyr
