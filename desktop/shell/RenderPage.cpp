/*
 * Carries out the --render-page command. It parses the options, chooses a screen size, loads the
 * desktop from the data root, switches to the requested page and layer, and saves the composed
 * frame as a PNG. prepareRenderPagePlatform() must run before the application exists, because it
 * can only choose the platform through the environment. runRenderPage() takes the screen size from
 * --screen, else from the real screen, else from KYR_SCREEN, else 240x320. Problems go to standard
 * error, with exit code 2 for the command line and 1 for loading or writing.
 */
#include "desktop/shell/RenderPage.h"

#include "common/Paths.h"
#include "desktop/model/LayerRules.h"
#include "desktop/model/PageLayout.h"
#include "desktop/model/PageTargets.h"
#include "desktop/shell/Desktop.h"
#include "platform/Folders.h"

#include <QFileInfo>
#include <QTextStream>

namespace kyr {

namespace {

const QSize DefaultScreen(240, 320);
constexpr int UsageError = 2;
constexpr int RenderError = 1;

const QString Usage =
    QStringLiteral("usage: KYR --render-page N [--layer L] [--screen WxH] --output FILE.png");

QTextStream &errors()
{
    // A single static stream on stderr is shared by every message.
    static QTextStream stream(stderr);
    return stream;
}

bool hasDisplay()
{
    // Only the X11 and Wayland variables count as a display.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

std::optional<int> number(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Any text toInt rejects, such as "7x", gives nothing.
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

bool isRenderPageCommand(const QStringList &arguments)
{
    return arguments.contains(QLatin1String(RenderPageOption));
}

std::optional<RenderPageRequest> parseRenderPageArguments(const QStringList &arguments, QString *errorText)
{
    RenderPageRequest request;
    bool havePage = false;
    // Arguments are read in pairs of name and value, so [--render-page, 3, --output, a.png] gives
    // page 3 and layer 0; when an option is repeated, the last one wins.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        // An option in the last position has no value and is an error.
        if (i + 1 >= arguments.size()) {
            *errorText = QStringLiteral("%1 needs a value").arg(option);
            return std::nullopt;
        }
        const QString value = arguments.at(++i);
        if (option == QLatin1String(RenderPageOption)) {
            const std::optional<int> page = number(value);
            if (!page || !isPageNumber(*page)) {
                *errorText = QStringLiteral("the page is a number from 1 to 99, not \"%1\"").arg(value);
                return std::nullopt;
            }
            request.page = *page;
            havePage = true;
        } else if (option == u"--layer") {
            const std::optional<int> layer = number(value);
            if (!layer || !isLayerNumber(*layer)) {
                *errorText = QStringLiteral("the layer is a number from 0 to 99, not \"%1\"").arg(value);
                return std::nullopt;
            }
            request.layer = *layer;
        } else if (option == u"--screen") {
            request.screen = parseScreenSize(value);
            // An empty size from parseScreenSize counts as malformed, so --screen cannot ask for
            // the real screen's size.
            if (request.screen.isEmpty()) {
                *errorText =
                    QStringLiteral("the screen is WIDTHxHEIGHT, such as 240x320, not \"%1\"").arg(value);
                return std::nullopt;
            }
        } else if (option == u"--output") {
            request.output = value;
        } else {
            *errorText = QStringLiteral("unknown option \"%1\"").arg(option);
            return std::nullopt;
        }
    }
    // Layer and screen are optional, while the page and the output are both required.
    if (!havePage || request.output.isEmpty()) {
        *errorText = QStringLiteral("both the page and --output are needed");
        return std::nullopt;
    }
    return request;
}

void prepareRenderPagePlatform(int argc, char **argv)
{
    // Uses the raw argv because the QStringList of arguments does not exist yet. A set KYR_SCREEN
    // counts like --screen, since runRenderPage may take the size from it.
    bool namesScreen = !qEnvironmentVariableIsEmpty("KYR_SCREEN");
    for (int i = 1; i < argc; ++i)
        namesScreen = namesScreen || qstrcmp(argv[i], "--screen") == 0;
    if (namesScreen || !hasDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int runRenderPage(const QStringList &arguments)
{
    QString problem;
    const std::optional<RenderPageRequest> request = parseRenderPageArguments(arguments, &problem);
    if (!request) {
        errors() << "KYR: " << problem << '\n' << Usage << '\n';
        return UsageError;
    }
    ScreenGeometry screen{request->screen, 0};
    if (screen.size.isEmpty()) {
        // workTop is set to 0, as it is for a size given on the command line.
        screen = screenGeometry();
        screen.workTop = 0;
        // Without a display the reported size is not used, and KYR_SCREEN replaces it; if that
        // also gives no size, DefaultScreen follows.
        if (screen.size.isEmpty() || !hasDisplay())
            screen.size = parseScreenSize(qEnvironmentVariable("KYR_SCREEN"));
        if (screen.size.isEmpty())
            screen.size = DefaultScreen;
    }

    const QString root = dataRoot();
    Desktop desktop(screen);
    // An empty data root and a failed load both give RenderError, and the message names the
    // desktop configuration file for this screen width.
    if (root.isEmpty() || !desktop.load(root)) {
        errors() << "KYR: the theme cannot be loaded: "
                 << configFile(root, widthFileName(u"desktop", screen.width()))
                 << " must name a desktop picture that exists and loads\n";
        return RenderError;
    }
    const QString themeFolder = desktop.theme().themeFolder;
    // FirstPage needs no layout file, while any other page must have one in the theme folder.
    if (request->page != FirstPage && !QFileInfo(pageLayoutPath(themeFolder, request->page)).isFile()) {
        errors() << "KYR: page " << request->page << " does not exist in the theme " << themeFolder << '\n';
        return RenderError;
    }
    // Nothing is asked and nobody is told: the page is only drawn.
    desktop.model().setHooks({});
    desktop.model().switchPage(request->page, request->layer, SwitchMode::Normal);
    // The whole frame is composed before saving.
    desktop.compose(desktop.frame().rect());
    if (!desktop.frame().save(request->output, "PNG")) {
        errors() << "KYR: cannot write " << request->output << '\n';
        return RenderError;
    }
    return 0;
}

} // namespace kyr
