/*
 * Parses and runs the two theme commands, check-theme and theme-sheet. Both pass their arguments
 * through parse, which returns an Arguments record or a reason; a reason is printed with the
 * command's usage line and gives exit code 2. check-theme opens the theme through ThemeSource and
 * adds checkTheme's findings only when a root was opened. It prints the problems as lines or as
 * one compact JSON object. theme-sheet builds a ThemeLayout from the opened root and saves
 * drawThemeSheet's image as PNG.
 */
#include "tools/kyr/ThemeCommands.h"

#include "platform/Screen.h"
#include "tools/kyr/ThemeCheck.h"
#include "tools/kyr/ThemePages.h"
#include "tools/kyr/ThemeSheet.h"
#include "tools/kyr/ThemeSource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <optional>

namespace kyr {

namespace {

constexpr int Success = 0;
constexpr int Failure = 1;
constexpr int UsageError = 2;

const char CheckUsage[] = "usage: kyr check-theme THEME_ROOT_OR_PACKAGE [--screen WxH]... [--json]";
const char SheetUsage[] = "usage: kyr theme-sheet THEME_ROOT_OR_PACKAGE --output SHEET.png [--screen WxH]";

// The parsed command line. screens stays empty when no --screen is given, output is filled only
// for theme-sheet, and json is set only for check-theme.
struct Arguments
{
    QString theme;
    QList<QSize> screens;
    QString output;
    bool json = false;
};

// The command's arguments, or nothing with the reason in problem. Options that take a value are checked
// for it; the theme is the one argument that is no option.
std::optional<Arguments> parse(const QStringList &arguments, bool sheet, QString &problem)
{
    // sheet selects the command. --json is an option only without it and --output only with it, so
    // each falls to the unexpected-argument branch in the other command: "--json" given to
    // theme-sheet reports unexpected argument "--json".
    Arguments parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--json" && !sheet) {
            parsed.json = true;
        } else if (argument == u"--screen" || (argument == u"--output" && sheet)) {
            // A trailing "--screen" or "--output" with nothing after it fails here instead of
            // reading past the list.
            if (i + 1 >= arguments.size()) {
                problem = argument + QStringLiteral(" needs a value");
                return std::nullopt;
            }
            // The ++i consumes the value, so the loop never takes it for the theme or an option.
            const QString &value = arguments.at(++i);
            if (argument == u"--output") {
                parsed.output = value;
                continue;
            }
            const QSize screen = parseScreenSize(value);
            // An empty QSize, which includes any width or height of 0 or less such as "0x320", is
            // refused.
            if (screen.isEmpty()) {
                problem =
                    QStringLiteral("the screen is WIDTHxHEIGHT, such as 240x320, not \"%1\"").arg(value);
                return std::nullopt;
            }
            parsed.screens.append(screen);
        } else if (argument.startsWith(u"--") || !parsed.theme.isEmpty()) {
            problem = QStringLiteral("unexpected argument \"%1\"").arg(argument);
            return std::nullopt;
        } else {
            parsed.theme = argument;
        }
    }
    // These run in order after the loop, so only the first missing piece is reported.
    if (parsed.theme.isEmpty())
        problem = QStringLiteral("no theme root folder or package given");
    else if (sheet && parsed.output.isEmpty())
        problem = QStringLiteral("--output is needed");
    else if (sheet && parsed.screens.size() > 1)
        problem = QStringLiteral("the sheet is drawn for one screen");
    if (!problem.isEmpty())
        return std::nullopt;
    return parsed;
}

// Gives {"theme":…,"ok":…,"problems":[{"file":…,"reason":…}]} on one line. ok is true exactly when
// the list is empty, matching exit code 0, and theme is the argument as typed, not the restored
// root.
QByteArray problemsJson(const QString &theme, const QList<ThemeProblem> &problems)
{
    QJsonArray list;
    for (const ThemeProblem &problem : problems)
        list.append(
            QJsonObject{{QStringLiteral("file"), problem.file}, {QStringLiteral("reason"), problem.reason}});
    const QJsonObject report{{QStringLiteral("theme"), theme},
                             {QStringLiteral("ok"), problems.isEmpty()},
                             {QStringLiteral("problems"), list}};
    return QJsonDocument(report).toJson(QJsonDocument::Compact);
}

} // namespace

bool isThemeCommand(const QString &command)
{
    return command == u"check-theme" || command == u"theme-sheet";
}

int runCheckTheme(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QString problem;
    const std::optional<Arguments> parsed = parse(arguments, false, problem);
    if (!parsed) {
        err << "kyr: " << problem << '\n' << CheckUsage << '\n';
        return UsageError;
    }
    const ThemeSource source = ThemeSource::open(parsed->theme);
    // Problems from opening come first. A package whose restore refused some entries but still
    // yielded a root is both reported and checked.
    QList<ThemeProblem> problems = source.problems();
    if (source.isOpen())
        problems += checkTheme(source.root(), parsed->screens);
    if (parsed->json) {
        out << problemsJson(parsed->theme, problems) << '\n';
    } else {
        for (const ThemeProblem &each : problems)
            out << each.line() << '\n';
    }
    // Any problem, from opening or from checking, gives Failure.
    return problems.isEmpty() ? Success : Failure;
}

int runThemeSheet(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    Q_UNUSED(out);
    QString problem;
    const std::optional<Arguments> parsed = parse(arguments, true, problem);
    if (!parsed) {
        err << "kyr: " << problem << '\n' << SheetUsage << '\n';
        return UsageError;
    }
    const ThemeSource source = ThemeSource::open(parsed->theme);
    // A theme that opened but whose definition gives no usable desktop picture also fails here.
    // Its source problems can then be empty, so only the last line explains it.
    const std::optional<ThemeLayout> theme = source.isOpen() ? ThemeLayout::of(source.root()) : std::nullopt;
    if (!theme) {
        for (const ThemeProblem &each : source.problems())
            err << "kyr: " << each.line() << '\n';
        err << "kyr: " << parsed->theme << " cannot be drawn (kyr check-theme tells why)\n";
        return Failure;
    }
    // parse allows at most one screen. With none given, the first default screen (240x320) is
    // used.
    const QImage sheet = drawThemeSheet(*theme, parsed->screens.value(0, defaultScreens().constFirst()));
    // drawThemeSheet returns a null image when the theme has no page with a layout file.
    if (sheet.isNull()) {
        err << "kyr: " << parsed->theme << " has no pages to draw\n";
        return Failure;
    }
    if (!sheet.save(parsed->output, "PNG")) {
        err << "kyr: cannot write " << parsed->output << '\n';
        return Failure;
    }
    return Success;
}

} // namespace kyr
