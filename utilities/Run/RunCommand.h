#pragma once

#include <QString>
#include <QStringList>

namespace kyr::utilities {

// Splits the "Parameters:" text into arguments, as a command line of the handhelds was split: blanks
// (spaces and tabs) separate arguments; double quotes group blanks into one argument and may open or
// close anywhere in it ("a b"c is one argument, a bc); "" inside quotes stands for one double quote; a
// backslash before a double quote makes that quote plain text; every other character, a backslash too,
// is itself. An unclosed quote runs to the end. Nothing is expanded: no variables, no patterns.
QStringList splitParameters(QStringView text);

// The "Execute:" text as a target: blanks around it dropped, and one pair of double quotes around the
// whole of it (a quoted path pasted in) taken off.
QString cleanTarget(QStringView text);

// What to start for a target: a shortcut whose own target is another shortcut is started through that
// inner shortcut ("%s" in it standing for the data root); anything else is started as it is (a shortcut
// to a program is started as the shortcut, whose arguments come along).
QString resolveRunTarget(const QString &target, const QString &dataRoot);

// Both together: the target to start and its arguments; an empty target when "Execute:" is empty.
struct RunRequest
{
    QString target;
    QStringList arguments;
};
RunRequest runRequest(QStringView executeText, QStringView parametersText, const QString &dataRoot);

} // namespace kyr::utilities
