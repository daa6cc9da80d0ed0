#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kyr {

// The [Desktop Entry] group of an XDG ".desktop" file: the Linux programs, links and settings pages
// that may stand wherever a shortcut may.
struct DesktopEntry
{
    QString path;
    QString type; // "Application", "Link" or "Directory"
    QString name;
    QString genericName;
    QString comment;
    QString icon;
    QString exec;
    QString tryExec;
    QString workingDirectory;
    QString url;
    QStringList categories;
    QStringList keywords;
    bool noDisplay = false;
    bool hidden = false;
    bool terminal = false;

    bool isApplication() const { return type == u"Application" && !exec.isEmpty(); }
    bool isLink() const { return type == u"Link" && !url.isEmpty(); }
};

// Parses the text of a desktop file; nothing when it has no [Desktop Entry] group or no Type.
// Localised keys (Name[de]) are skipped; string values have their escapes (\s \n \t \r \\) undone.
std::optional<DesktopEntry> parseDesktopEntry(QStringView text, const QString &path = {});

// Reads a desktop file (UTF-8, at most 256 KiB).
std::optional<DesktopEntry> readDesktopEntry(const QString &path);

// Splits an Exec value into arguments with the quoting rules of desktop files and fills in the field
// codes: %f %u (the first file), %F %U (all files), %i (--icon and the icon), %c (the name), %k (the
// desktop file), %% (a percent sign); the deprecated codes are dropped. Nothing when the value is
// malformed (an unterminated quote, a reserved character outside quotes, an unknown field code). Entries
// with Terminal=true run in x-terminal-emulator.
std::optional<QStringList> execArguments(const DesktopEntry &entry, const QStringList &files = {});

} // namespace kyr
