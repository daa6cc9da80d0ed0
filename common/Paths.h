#pragma once

#include <QString>

#include <initializer_list>

namespace kyr {

// A path buffer holds at most this many UTF-16 units including its terminator.
inline constexpr int MaxPath = 260;

// The profile folder below the data root is always "User".
inline constexpr char16_t ProfileFolderName[] = u"User";

// Joins parts onto a folder with single "/" separators: joinPath("/a/", {"User", "Config"}) is
// "/a/User/Config". Empty parts are skipped.
QString joinPath(QStringView base, std::initializer_list<QStringView> parts);

// Ensures a folder path ends in exactly one "/".
QString withTrailingSlash(QStringView folder);

// Converts a path written with "\\" separators (theme packages, stored targets) to "/" separators.
QString toNativeSeparators(QStringView path);

// Paths inside the data root, which ends in "/".
QString configFolder(QStringView dataRoot);                 // <root>User/Config/
QString configFile(QStringView dataRoot, QStringView name); // <root>User/Config/<name>
// A configuration file whose name carries the screen width: widthFileName(u"desktop", 240) is
// "desktop240.dat".
QString widthFileName(QStringView stem, int screenWidth);

// The scheme of a URL target ("mailto:", "https://..."), lower-cased: two or more characters, so that a
// one-letter scheme stays a drive ("C:"). Empty for anything else.
QString urlScheme(QStringView target);
inline bool isUrl(QStringView target)
{
    return !urlScheme(target).isEmpty();
}

// True when the path fits a path buffer (at most MaxPath - 1 units).
bool fitsPathBuffer(QStringView path);

} // namespace kyr
