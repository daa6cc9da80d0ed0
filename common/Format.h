#pragma once

#include <QList>
#include <QString>

#include <variant>

namespace kyr {

// Replaces every literal "%s" in a stored text (a path read from a file) by value. Nothing else in the
// text is interpreted: data in a file is never a format.
QString substitutePercentS(QStringView text, QStringView value);

// One value handed to the checked formatter.
using FormatArg = std::variant<qint64, double, QString>;

// Formats a picture that came from a file or a language module (for example "#memory[%d%%]" or
// "Delete %s?") with the values the caller supplies. Only these conversions are taken, with the usual
// flags ("-+ 0#"), width and precision: d i u x X o c (integer), f e E g G (floating point, integers
// accepted), s S ls hs (text), and "%%". A placeholder that does not fit (an unknown conversion, "%n",
// "*" widths, a type that does not match, or no value left for it) is kept as plain text, and values
// left over are ignored, so a faulty picture shows as text and never reads memory it was not given.
QString formatChecked(QStringView picture, const QList<FormatArg> &args);

} // namespace kyr
