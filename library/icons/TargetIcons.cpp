/*
 * Maps a target string to a built-in icon number through a fixed table of words and match rules,
 * scanned in order so that the first matching row decides. Prefix and whole matches ignore case,
 * while the two document extensions are searched anywhere in the target and must match case.
 * isProgramsTarget checks the "@programs" prefix on its own.
 */
#include "library/icons/TargetIcons.h"

#include "library/icons/BuiltinIcons.h"

namespace kyr {

namespace {

enum class Match
{
    Prefix,
    Whole,
    Contains
};

struct TargetIcon
{
    const char16_t *text;
    Match match;
    int icon;
};

// "@Power off" matches the "@power" prefix ignoring case and gets builtin::Power, while "@page
// properties" and "@my device" must be the whole target; "virtual page 2" gets PageLink.
constexpr TargetIcon TargetIcons[] = {
    {u"@new email", Match::Prefix, builtin::NewEmail},
    {u"@new task", Match::Prefix, builtin::NewTask},
    {u"@new appointment", Match::Prefix, builtin::NewAppointment},
    {u"@new contact", Match::Prefix, builtin::NewContact},
    {u"@new note", Match::Prefix, builtin::NewNote},
    {u"@password", Match::Prefix, builtin::Password},
    {u"@backlight", Match::Prefix, builtin::Backlight},
    {u"@page properties", Match::Whole, builtin::PageProperties},
    {u"@owner", Match::Prefix, builtin::Owner},
    {u"@input", Match::Prefix, builtin::Input},
    {u"@power", Match::Prefix, builtin::Power},
    {u"@menus", Match::Prefix, builtin::Menus},
    {u"@memory", Match::Prefix, builtin::Memory},
    {u"@sounds", Match::Prefix, builtin::Sounds},
    {u"@regional", Match::Prefix, builtin::Regional},
    {u"@buttons", Match::Prefix, builtin::Buttons},
    {u"@remove", Match::Prefix, builtin::RemovePrograms},
    {u"@clock", Match::Prefix, builtin::Clock},
    {u"@network", Match::Prefix, builtin::Network},
    {u"@my device", Match::Whole, builtin::MyDevice},
    {u"@programs", Match::Prefix, builtin::Folder},
    {u"@today", Match::Prefix, builtin::Today},
    {u".pwi", Match::Contains, builtin::WordDocument},
    {u".psw", Match::Contains, builtin::SpreadsheetDocument},
    {u"virtual page", Match::Prefix, builtin::PageLink},
};

bool matches(QStringView target, const TargetIcon &entry)
{
    const QStringView text(entry.text);
    switch (entry.match) {
    case Match::Prefix:
        return target.startsWith(text, Qt::CaseInsensitive);
    case Match::Whole:
        return target.compare(text, Qt::CaseInsensitive) == 0;
    case Match::Contains:
        // Case-sensitive, so "notes.PWI" finds no icon.
        return target.contains(text, Qt::CaseSensitive);
    }
    return false;
}

} // namespace

std::optional<int> builtinIconForTarget(QStringView target)
{
    for (const TargetIcon &entry : TargetIcons) {
        if (matches(target, entry))
            return entry.icon;
    }
    return std::nullopt;
}

bool isProgramsTarget(QStringView target)
{
    return target.startsWith(u"@programs", Qt::CaseInsensitive);
}

} // namespace kyr
