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
#include "common/protocol/WindowMessages.h"
#include "events/RunnerProtocol.h"
#include "events/model/EventTypes.h"
#include "platform/Folders.h"
#include "platform/MessageBus.h"
#include "platform/ProgramStart.h"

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
             " text CLASS CODE | event sync]\n";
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

int startShell()
{
    if (const int seeded = seed())
        return seeded;
    return QProcess::startDetached(kyr::programFolder() + QStringLiteral("KYR"), {}) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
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
    return usage();
}
