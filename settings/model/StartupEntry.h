#pragma once

#include <QString>

namespace kyr::settings {

// "Load at start-up" is an XDG autostart entry: "<autostart folder>/kyr.desktop" starts the desktop
// program when the user logs in, and its existence is the setting.
inline constexpr char16_t StartupEntryFileName[] = u"kyr.desktop";

// "<autostart folder>/kyr.desktop".
QString startupEntryPath(const QString &autostartFolder);

// One argument of an Exec line, quoted when it holds a character the desktop-entry rules reserve.
QString quoteExecArgument(const QString &argument);

// The whole entry that starts program.
QString startupEntryText(const QString &program);

bool startupEntryExists(const QString &autostartFolder);

// Writes the entry atomically, creating the folder; false (with the reason in errorText) on failure.
[[nodiscard]] bool writeStartupEntry(const QString &autostartFolder, const QString &program,
                                     QString *errorText = nullptr);

// Removes the entry; true when none is left.
[[nodiscard]] bool removeStartupEntry(const QString &autostartFolder, QString *errorText = nullptr);

} // namespace kyr::settings
