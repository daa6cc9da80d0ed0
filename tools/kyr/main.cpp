// kyr: the one command on PATH. It starts the shell, seeds the data root, and lets scripts talk to the
// running programs over the session bus:
//   kyr                              seed the data root when needed and start the desktop
//   kyr seed                         copy the shipped data that the data root lacks (again: the first
//                                    start of any program seeds it once)
//   kyr data-root                    print the data root
//   kyr exists CLASS                 exit 0 when a window of CLASS runs
//   kyr send CLASS MSG [W [L]]       send a message and print the answer
//   kyr post CLASS MSG [W [L]]       post a message
//   kyr text CLASS CODE              print the text a window answers for CODE
//   kyr event sync                   a synchronisation ended: run its event actions (for sync tools' hooks)
//   kyr check-theme THEME [--screen WxH]... [--json]
//                                    list what is wrong with a theme root folder or package
//   kyr theme-sheet THEME --output SHEET.png [--screen WxH]
//                                    draw every page and layer of a theme into one picture
// and names for the desktop's codes (docs/desktop-protocol.md lists them):
//   kyr page                         print the desktop's page
//   kyr page N [LAYER]               show page N (layer 0 unless given)
//   kyr layer                        print the desktop's layer
//   kyr layer N                      show layer N of the current page
//   kyr NAME [ARG]                   any code by its name: queries print their answer (refresh, reload,
//                                    inbox, theme-folder, move 3, ...)
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "events/RunnerProtocol.h"
#include "events/model/EventTypes.h"
#include "platform/Folders.h"
#include "platform/MessageBus.h"
#include "platform/ProgramStart.h"
#include "tools/kyr/ThemeCommands.h"

#include <QApplication>

#include <QCoreApplication>
#include <QProcess>
#include <QTextStream>

#include <optional>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usage()
{
    err() << "usage: kyr [seed | data-root | exists CLASS | send CLASS MSG [W [L]] | post CLASS MSG [W [L]] |"
             " text CLASS CODE | event sync | page [N [LAYER]] | layer [N] | NAME [ARG] |"
             " check-theme THEME [--screen WxH]... [--json] | theme-sheet THEME --output SHEET.png [--screen "
             "WxH]]\n";
    return 2;
}

std::optional<qint64> number(const QStringList &args, int index, qint64 fallback)
{
    if (index >= args.size())
        return fallback;
    bool ok = false;
    const qint64 value = args.at(index).toLongLong(&ok, 0);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

int seed()
{
    if (!kyr::seedDataRoot()) {
        err() << "kyr: could not seed the data root " << kyr::dataRoot() << " from " << kyr::programFolder()
              << "data\n";
        return 1;
    }
    return 0;
}

int message(const QStringList &args, bool wait)
{
    const auto msg = number(args, 2, 0);
    const auto wParam = number(args, 3, 0);
    const auto lParam = number(args, 4, 0);
    if (args.size() < 3 || !msg || !wParam || !lParam || *msg < 0 || *msg > 0xffffffffLL)
        return usage();
    if (!wait)
        return kyr::bus::post(args.at(1), quint32(*msg), *wParam, *lParam) ? 0 : 1;
    if (!kyr::bus::windowExists(args.at(1))) {
        err() << "kyr: no window of class " << args.at(1) << " is running\n";
        return 1;
    }
    out() << kyr::bus::send(args.at(1), quint32(*msg), *wParam, *lParam) << '\n';
    return 0;
}

int text(const QStringList &args)
{
    const auto code = number(args, 2, -1);
    if (args.size() != 3 || !code || *code < 0 || *code > 0xffffffffLL)
        return usage();
    out() << kyr::bus::text(args.at(1), quint32(*code)) << '\n';
    return 0;
}

// Tells the event runner's watcher that an event happened; it runs the event's actions when the desktop
// has it registered for them. Nothing watching is not an error: there is nothing to run.
int event(const QStringList &args)
{
    if (args.size() != 2 || args.at(1) != u"sync")
        return usage();
    const QString runner = QString::fromUtf16(kyr::events::RunnerClass);
    if (!kyr::bus::post(runner, kyr::MessageUser, kyr::events::RunnerEventOccurred, kyr::events::SyncEnd))
        err() << "kyr: no event actions are watched (the desktop is not running or has none)\n";
    return 0;
}

const QString &desktopClass()
{
    static const QString name = QString::fromUtf16(kyr::DesktopWindowClass);
    return name;
}

const kyr::protocol::CodeSpec *desktopCode(const QString &name)
{
    for (const kyr::protocol::CodeSpec &entry : kyr::desktopprotocol::Codes) {
        if (name == QLatin1StringView(entry.name))
            return &entry;
    }
    return nullptr;
}

// One request to the desktop; queries print their answer.
int ask(const kyr::protocol::CodeSpec &entry, qint64 argument)
{
    if (!kyr::bus::windowExists(desktopClass())) {
        err() << "kyr: the desktop is not running\n";
        return 1;
    }
    switch (entry.reply) {
    case kyr::protocol::Reply::Text:
        out() << kyr::bus::text(desktopClass(), entry.code) << '\n';
        break;
    case kyr::protocol::Reply::Number:
        out() << kyr::bus::send(desktopClass(), kyr::MessageUser, entry.code, argument) << '\n';
        break;
    case kyr::protocol::Reply::None:
        kyr::bus::send(desktopClass(), kyr::MessageUser, entry.code, argument);
        break;
    }
    return 0;
}

int askByCode(quint32 code, qint64 argument)
{
    const kyr::protocol::CodeSpec *entry = kyr::protocol::findCode(kyr::desktopprotocol::Codes, code);
    return entry ? ask(*entry, argument) : usage();
}

// kyr page [N [LAYER]] and kyr layer [N]: print the position, or show another.
int position(const QStringList &args, bool page)
{
    if (args.size() == 1)
        return askByCode(page ? kyr::DesktopGetPage : kyr::DesktopGetLayer, 0);
    const auto first = number(args, 1, 0);
    const auto second = number(args, 2, 0);
    if (!first || !second || args.size() > (page ? 3 : 2))
        return usage();
    if (page)
        return askByCode(kyr::DesktopChangePageLayer,
                         kyr::protocol::packPageLayer(int(*first), int(*second)));
    const qint64 current = kyr::bus::send(desktopClass(), kyr::MessageUser, kyr::DesktopGetPage, 0);
    return askByCode(kyr::DesktopChangePageLayer, kyr::protocol::packPageLayer(int(current), int(*first)));
}

int named(const QStringList &args)
{
    const kyr::protocol::CodeSpec *entry = desktopCode(args.at(0));
    const auto argument = number(args, 1, 0);
    if (!entry || !argument || args.size() > 2)
        return usage();
    return ask(*entry, *argument);
}

int startShell()
{
    if (const int seeded = seed())
        return seeded;
    return QProcess::startDetached(kyr::programFolder() + QStringLiteral("KYR"), {}) ? 0 : 1;
}

// The theme commands draw off screen, with fonts, and never show a window.
int themeCommand(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QStringList rest = args.mid(1);
    return args.at(0) == u"check-theme" ? kyr::runCheckTheme(rest, out(), err())
                                        : kyr::runThemeSheet(rest, out(), err());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && kyr::isThemeCommand(QString::fromLocal8Bit(argv[1])))
        return themeCommand(argc, argv);
    QCoreApplication app(argc, argv);
    kyr::startProgram();
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    if (command.isEmpty())
        return startShell();
    if (command == u"seed")
        return seed();
    if (command == u"data-root") {
        out() << kyr::dataRoot() << '\n';
        return 0;
    }
    if (command == u"exists" && args.size() == 2)
        return kyr::bus::windowExists(args.at(1)) ? 0 : 1;
    if (command == u"send")
        return message(args, true);
    if (command == u"post")
        return message(args, false);
    if (command == u"text")
        return text(args);
    if (command == u"event")
        return event(args);
    if (command == u"page" || command == u"layer")
        return position(args, command == u"page");
    return named(args);
}
