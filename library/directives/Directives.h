#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace kyr {

// Directives are targets beginning with "@" that name a function of the system rather than a file:
// "@clock" opens the date and time settings, "@new task" a new task. They are tested in table order on
// as many leading characters as each directive has, ignoring case, so anything may follow a directive
// ("@clock now" is "@clock") and "@powerg" comes before "@power".

enum class DirectiveAction
{
    NewItem,
    SettingsPage
};

struct Directive
{
    const char16_t *word;
    DirectiveAction action;
    // New items: the item class identifier. Settings pages: the page's parameter text.
    QString parameter;
};

// The directive a target begins with; nothing when it begins with none.
std::optional<Directive> matchDirective(QStringView target);

// The class identifiers of the new-item directives.
inline constexpr char16_t NewAppointmentClass[] = u"{98E38510-41E9-11d2-88E3-0000F87A49DB}";
inline constexpr char16_t NewTaskClass[] = u"{42650BC1-41C1-11d2-88E3-0000F87A49DB}";
inline constexpr char16_t NewContactClass[] = u"{42650BC2-41C1-11d2-88E3-0000F87A49DB}";
inline constexpr char16_t NewNoteClass[] = u"{0FE5DCC1-5413-11d2-A53B-00C04F8ECDC8}";
inline constexpr char16_t NewEmailClass[] = u"{1D210285-ABE7-11d2-8442-0000F87A584A}";

// Runs the directive a target begins with. Returns 1 when the target begins with a directive, whatever
// then happens (a settings page or an application that is missing is not an error the caller could act
// on, and the target must not then be opened as a file), and 0 otherwise. owner parents the new-item
// dialogs. A new appointment or task gives 0 in a process that cannot show a dialog (no widget
// application, or not on its thread): nothing was created.
int executeDirective(QStringView target, QWidget *owner = nullptr);

} // namespace kyr
