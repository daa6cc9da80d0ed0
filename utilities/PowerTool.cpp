/*
 * confirmAndRequest picks the caption, question and failure texts for the action and asks a
 * yes-or-no question through askService. Only on Yes does it call powerService().request. Each
 * result becomes an exit code, and a refused or failed request is explained to the user first.
 * runPowerTool only creates the QApplication that the message boxes need.
 */
#include "utilities/PowerTool.h"

#include "platform/AskService.h"

#include <QApplication>

namespace kyr::utilities {

namespace {

struct PowerTexts
{
    const char *caption;
    const char *question;
    const char *failure;
};

PowerTexts textsFor(PowerAction action)
{
    // Any action other than Reboot gets the power-off texts.
    if (action == PowerAction::Reboot)
        return {"Reset", "Restart the device now? Unsaved work in open programs is lost.",
                "The device could not be restarted: the system did not allow it or did not answer."};
    return {"Power Off", "Switch the device off now? Unsaved work in open programs is lost.",
            "The device could not be switched off: the system did not allow it or did not answer."};
}

} // namespace

int confirmAndRequest(PowerAction action, QWidget *parent)
{
    const PowerTexts texts = textsFor(action);
    const QString caption = QLatin1String(texts.caption);
    // Any answer other than Yes, including closing the box, counts as no and gives exit code 0.
    if (askService().ask(parent, caption, QLatin1String(texts.question), AskButtons::YesNo,
                         AskIcon::Question) != Answer::Yes)
        return 0;
    switch (powerService().request(action)) {
    case PowerResult::Requested:
        return 0;
    case PowerResult::Refused:
        askService().tell(
            parent, caption,
            QStringLiteral("Nothing was done: a test or the fake device is running, and then the "
                           "device is never restarted or switched off."),
            AskIcon::Warning);
        return 1;
    case PowerResult::Failed:
        // Failed falls through to the shared failure message below, as would any result outside
        // these three cases.
        break;
    }
    askService().tell(parent, caption, QLatin1String(texts.failure), AskIcon::Error);
    return 1;
}

int runPowerTool(PowerAction action, int argc, char **argv)
{
    QApplication app(argc, argv);
    return confirmAndRequest(action);
}

} // namespace kyr::utilities
