#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kyr {

// A shortcut file (".lnk") is one line of text: a number, "#", the target in double quotes, and
// optionally a blank and arguments: 33#"/usr/bin/foot" -e htop. The desktop and the launcher write the
// number 33, Settings the number 1.
struct Shortcut
{
    static constexpr int DesktopNumber = 33;
    static constexpr int SettingsNumber = 1;

    int number = DesktopNumber;
    QString target;    // without the quotes
    QString arguments; // what follows the closing quote, without the separating blank

    // The text written to the file: 33#"target" or 33#"target" arguments, no line end.
    QString text() const;

    friend bool operator==(const Shortcut &, const Shortcut &) = default;
};

// Parses the text of a shortcut. The target is the quoted part (a target without quotes runs to the
// first blank); nothing when there is no "#" after a number or no target.
std::optional<Shortcut> parseShortcut(QStringView text);

// Reads a shortcut file. The system writes them as UTF-16LE; files written by hand in UTF-8 (or any
// 8-bit text) are read too. A trailing line end is ignored.
std::optional<Shortcut> readShortcutFile(const QString &path);

// Decodes the bytes of a shortcut file (see readShortcutFile).
QString decodeShortcutBytes(const QByteArray &bytes);

// Writes a shortcut file as UTF-16LE with no line end, atomically.
[[nodiscard]] bool writeShortcutFile(const QString &path, const Shortcut &shortcut);

// True for a path whose last four characters are ".lnk" in that case, as the shell matches them.
bool isShortcutPath(QStringView path);

} // namespace kyr
