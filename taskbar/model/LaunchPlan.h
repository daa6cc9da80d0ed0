#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kyr {

// What opening a target from the taskbar (an action file, the start menu) starts, as a program and its
// arguments for the one launcher (platform/Launcher.h); never a shell command line.
struct LaunchCommand
{
    QString program;
    QStringList arguments;

    friend bool operator==(const LaunchCommand &, const LaunchCommand &) = default;
};

struct LaunchContext
{
    QString dataRoot;                  // with its trailing "/"; "%s" in a shortcut's target stands for it
    bool foldersInFileManager = false; // folders open in the file manager instead of the launcher
};

// The rules, in order:
//  - a shortcut (".lnk") is read (a shortcut naming another shortcut is followed once); its arguments come
//    before the given ones; a shortcut that cannot be read starts nothing;
//  - "%s" in the target is replaced, as plain text, by the data root;
//  - a folder (quotes removed) opens in the launcher, or in the file manager (the default handler);
//  - a quoted program followed by more text starts that program with the rest split into arguments as
//    a shell would split them, but without a shell;
//  - anything else is started as it stands.
std::optional<LaunchCommand> planLaunch(const QString &target, const QString &parameters,
                                        const LaunchContext &context);

} // namespace kyr
