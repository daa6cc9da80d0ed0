/*
 * Runs the Package and Unpackage programs. runPackageTool parses the arguments and takes one of
 * two paths. The batch path runs on a QCoreApplication and writes each progress line to stdout.
 * The window path claims the single instance and shows a PackageWindow, then starts the work from
 * a zero-delay timer. That work either uses the path from the command line or lets the user pick
 * folders and packages in the file browser. Both paths turn the recorded progress lines into the
 * exit code through exitCodeFor.
 */
#include "themes/PackageProgram.h"

#include "library/widgets/LockGate.h"
#include "platform/Folders.h"
#include "platform/MessageBus.h"
#include "platform/ProgramStart.h"
#include "themes/PackageCreator.h"
#include "themes/PackageRestorer.h"
#include "themes/PackageWindow.h"
#include "themes/ThemeDefinition.h"

#ifdef KYR_HAVE_FILEBROWSER
#include "filebrowser/FileBrowserClient.h"
#endif

#include <QApplication>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace kyr {

namespace {

// Package and Unpackage share one instance: while either runs, a new start of either does nothing.
constexpr char SingleInstanceClass[] = "KYRPackage";
// Handed to the file browser as the filter whenever a folder, not a file, is to be chosen.
constexpr char FolderFilter[] = "***";
constexpr char PackageFilter[] = "*.olm";

// Exit code for a batch command line that did not parse, kept apart from 1, which reports work
// that failed.
constexpr int BadUsage = 2;

QString headerFor(PackageTool tool)
{
    return tool == PackageTool::Package ? QStringLiteral("Create OLM Package")
                                        : QStringLiteral("Restore OLM Package");
}

// Returns true only when the user made a choice; path goes in (unpackInteractively presets it) and
// receives the choice.
bool choose(QWidget *owner, QString &path, const char *filter, const char *title)
{
#ifdef KYR_HAVE_FILEBROWSER
    return chooseWithFileBrowser(owner, path, QLatin1String(filter), QLatin1String(title));
#else
    Q_UNUSED(owner);
    Q_UNUSED(path);
    Q_UNUSED(filter);
    Q_UNUSED(title);
    return false; // built without the file browser: as when its library cannot be loaded
#endif
}

void say(const ProgressSink &progress, const char *line)
{
    progress(QString::fromLatin1(line));
}

// Packing also stops when the chosen folder has no theme definition; it reports a process abort,
// while unpacking reports a user abort.
void packInteractively(QWidget *owner, const ProgressSink &progress)
{
    QString source;
    if (!choose(owner, source, FolderFilter, "Open UI Folder") || !hasThemeDefinition(source))
        return say(progress, packagetext::StatusProcessAborted);
    QString destination;
    if (!choose(owner, destination, FolderFilter, "Save To Folder"))
        return say(progress, packagetext::StatusProcessAborted);
    createPackage(source, destination, progress);
}

void unpackInteractively(QWidget *owner, const QString &dataRoot, const ProgressSink &progress)
{
    QString packagePath = packageChooserFolder(dataRoot);
    if (!choose(owner, packagePath, PackageFilter, "Open OLM Package"))
        return say(progress, packagetext::StatusUserAborted);
    QString destination;
    if (!choose(owner, destination, FolderFilter, "Save To Folder"))
        return say(progress, packagetext::StatusUserAborted);
    restorePackage(packagePath, destination, progress);
}

void runWork(PackageTool tool, const PackageCommandLine &command, const QString &dataRoot, QWidget *owner,
             const ProgressSink &progress)
{
    // An empty path means the user picks everything; otherwise the given path is used with a
    // destination derived from dataRoot.
    const bool interactive = command.path.isEmpty();
    if (tool == PackageTool::Package) {
        if (interactive)
            packInteractively(owner, progress);
        else
            createPackage(command.path, packageDestination(dataRoot), progress);
    } else {
        if (interactive)
            unpackInteractively(owner, dataRoot, progress);
        else
            restorePackage(command.path, restoreDestination(dataRoot), progress);
    }
}

int runWindow(PackageTool tool, const PackageCommandLine &command, int argc, char **argv)
{
    QApplication app(argc, argv);
    startProgram();
    WindowEndpoint endpoint;
    // A second start while another instance holds the claim ends at once with exit code 0, without
    // a window.
    if (endpoint.claim(QLatin1String(SingleInstanceClass), {}) == WindowEndpoint::Claim::AlreadyRunning)
        return 0;

    PackageWindow window(headerFor(tool));
    window.show();
    // The zero delay lets exec start and the window paint before the work runs on this same
    // thread. Capturing by reference holds because exec does not return while the window is open.
    // finish enables OK, and closing the window through it ends exec.
    QTimer::singleShot(0, &window, [&] {
        // Restoring changes the installed themes: a locked shell asks for the PIN first.
        if (tool == PackageTool::Unpackage &&
            !LockGate().unlockFor(&window, QStringLiteral("restore a theme package")))
            window.addLine(QLatin1String(packagetext::StatusUserAborted));
        else
            runWork(tool, command, dataRoot(), &window, [&](const QString &line) { window.addLine(line); });
        window.finish();
    });
    app.exec();
    // The window outlives exec, so its lines can still be read for the exit code.
    return exitCodeFor(window.lines());
}

int runBatchProgram(PackageTool tool, const PackageCommandLine &command, int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    startProgram();
    if (!command.valid) {
        std::fputs(tool == PackageTool::Package ? "usage: Package --batch SOURCE_FOLDER [--to FOLDER]\n"
                                                : "usage: Unpackage --batch PACKAGE [--to FOLDER]\n",
                   stderr);
        return BadUsage;
    }
    // The batch mode has no pad to ask for the PIN on.
    if (tool == PackageTool::Unpackage && LockGate().isLocked()) {
        std::fputs("Unpackage: the shell is locked; restore the package from the window, which asks for the "
                   "PIN\n",
                   stderr);
        return 1;
    }
    QTextStream out(stdout);
    return runPackageBatch(tool, command, dataRoot(), out);
}

} // namespace

int exitCodeFor(const QStringList &lines)
{
    // For example, lines {"Extracting x", StatusOk} give 0, while an empty list, or any other last
    // line, gives 1.
    return !lines.isEmpty() && lines.back() == QLatin1String(packagetext::StatusOk) ? 0 : 1;
}

int runPackageBatch(PackageTool tool, const PackageCommandLine &command, const QString &dataRoot,
                    QTextStream &out)
{
    QStringList lines;
    // The sink both prints each line and records it, because the exit code is judged on the
    // recorded lines.
    const ProgressSink progress = [&](const QString &line) {
        lines.append(line);
        out << line << Qt::endl;
    };
    if (tool == PackageTool::Package) {
        // --to wins over the default destination; the Restorer path below follows the same rule.
        const QString destination =
            command.destination.isEmpty() ? packageDestination(dataRoot) : command.destination;
        createPackage(command.path, destination, progress);
    } else {
        const QString destination =
            command.destination.isEmpty() ? restoreDestination(dataRoot) : command.destination;
        restorePackage(command.path, destination, progress);
    }
    return exitCodeFor(lines);
}

int runPackageTool(PackageTool tool, int argc, char **argv)
{
    QStringList arguments;
    // argv[0] is skipped, and each argument is decoded with the local 8-bit encoding.
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const PackageCommandLine command = parsePackageCommandLine(arguments);
    if (command.batch)
        return runBatchProgram(tool, command, argc, argv);
    return runWindow(tool, command, argc, argv);
}

} // namespace kyr
