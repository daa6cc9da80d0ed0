/*
 * Covers a program's start: timing reports appended to the file named by KYR_START_REPORT, seeding
 * the data root once from the shipped data, and the parked start. A parked program is spawned
 * waiting on a socket stream. In the starter, ParkedStart owns the other end and either sends one
 * byte to release the program or closes the stream to dismiss it. In the parked program,
 * startedParked, stillParked and waitForRelease run in that order.
 */
#include "platform/ProgramStart.h"

#include "common/Paths.h"
#include "platform/FakeLog.h"
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kyr {

namespace {

Q_LOGGING_CATEGORY(lcStart, "kyr.start")

bool writeMark(const QString &path)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile mark(path);
    // NewOnly fails when the mark already exists, so an existing file also counts as written.
    return mark.open(QIODevice::WriteOnly | QIODevice::NewOnly) || QFileInfo(path).isFile();
}

constexpr qint64 NanosecondsPerSecond = 1000000000;

const QByteArray &startReportPath()
{
    // Read once, so later changes to the environment do not move the report.
    static const QByteArray path = qgetenv("KYR_START_REPORT");
    return path;
}

qint64 clockNs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    // For example, 2 s and 500 ns give 2000000500 ns.
    return qint64(now.tv_sec) * NanosecondsPerSecond + now.tv_nsec;
}

// Reports its window's first paint, after the paint, then leaves the window alone.
class FirstFrameReport : public QObject
{
public:
    FirstFrameReport(QObject *window, QString program) : QObject(window), m_program(std::move(program)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        // The filter is removed before anything else, so only the first paint is reported.
        watched->removeEventFilter(this);
        // The paint is done here, so that the step is reported once the frame is drawn.
        watched->event(event);
        reportStartStep(m_program, QStringLiteral("drawn"));
        deleteLater();
        // Returning true keeps the paint from being delivered a second time, since it was already
        // handled above.
        return true;
    }

private:
    QString m_program;
};

// The parked program's end of the stream, once taken from its well-known number.
int &parkedStream()
{
    // -1 until startedParked takes the stream, and again after waitForRelease closes it.
    static int stream = -1;
    return stream;
}

void closeQuietly(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

bool startReportEnabled()
{
    return !startReportPath().isEmpty();
}

void reportStartStep(const QString &program, const QString &step)
{
    if (!startReportEnabled())
        return;
    const qint64 now = clockNs(CLOCK_MONOTONIC);
    // One line per step: program, step, monotonic time in ns, process id, and the process's CPU
    // time in ns.
    const QByteArray line = program.toUtf8() + ' ' + step.toUtf8() + ' ' + QByteArray::number(now) + ' ' +
                            QByteArray::number(QCoreApplication::applicationPid()) + ' ' +
                            QByteArray::number(clockNs(CLOCK_PROCESS_CPUTIME_ID)) + '\n';
    // The file is opened for each line with O_APPEND, so every write goes to the current end even
    // when several processes report to the same file.
    const int fd = ::open(startReportPath().constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        qCWarning(lcStart).noquote() << "cannot write the start report"
                                     << QString::fromLocal8Bit(startReportPath());
        return;
    }
    // A short or failed write is only warned about; reporting never stops the start.
    if (::write(fd, line.constData(), size_t(line.size())) != line.size())
        qCWarning(lcStart).noquote() << "the start report was cut short";
    ::close(fd);
}

void reportFirstFrame(QObject *window, const QString &program)
{
    if (!startReportEnabled() || !window)
        return;
    // The filter is a child of the window, so it is deleted with the window if no paint ever
    // comes.
    window->installEventFilter(new FirstFrameReport(window, program));
}

QString seededMarkPath(const QString &dataRoot)
{
    return dataRoot + QStringLiteral("Config/seeded.dat");
}

bool seedOnFirstStart(const QString &dataRoot, const QString &shippedData)
{
    if (dataRoot.isEmpty())
        return false;
    const QString mark = seededMarkPath(dataRoot);
    // An existing mark means the root was seeded before, and seeding is skipped.
    if (QFileInfo(mark).isFile())
        return true;
    if (!seedDataRoot(dataRoot, shippedData)) {
        qCWarning(lcStart).noquote() << "could not seed the data root" << dataRoot << "from" << shippedData;
        return false;
    }
    // The mark is written only after seeding succeeds, so a failed seed is tried again on the next
    // start.
    return writeMark(mark);
}

bool startProgram()
{
    return seedOnFirstStart(dataRoot(), programFolder() + QStringLiteral("data"));
}

} // namespace kyr

namespace kyr {

// --- Parked starts --------------------------------------------------------------------------------------

namespace {

// The parked program is this process's child: it is reaped when it ends, so that it never stays a zombie
// while the starter runs on.
void reapWhenEnded(pid_t pid)
{
    // A detached thread blocks in waitpid until the child ends, retrying when a signal interrupts
    // the wait; the exit status is dropped.
    std::thread([pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

ParkedStart ParkedStart::spawn(const char *program)
{
    char folder[4096];
    // Nothing is spawned when shell programs are not started for real or the folder is unknown;
    // the empty ParkedStart then has no stream.
    if (!parked::startsShellPrograms() || !parked::programFolder(folder, sizeof folder))
        return {};
    const parked::Spawned spawned = parked::spawn(folder, program);
    if (spawned.stream < 0)
        return {};
    reapWhenEnded(spawned.pid);
    return ParkedStart(spawned.stream, spawned.pid);
}

ParkedStart ParkedStart::takeOverOrSpawn(const char *program)
{
    const parked::Spawned spawned = parked::takeOver();
    // Without a handed-over stream, the program is spawned here instead.
    if (spawned.stream < 0)
        return spawn(program);
    // The exec kept the taken-over program a child of this process, so it gets a reaper too.
    reapWhenEnded(spawned.pid);
    return ParkedStart(spawned.stream, spawned.pid);
}

ParkedStart::~ParkedStart()
{
    dismiss();
}

// The moved-from object keeps -1 and 0, so its destructor closes nothing.
ParkedStart::ParkedStart(ParkedStart &&other) noexcept
    : m_stream(std::exchange(other.m_stream, -1)), m_pid(std::exchange(other.m_pid, 0))
{}

ParkedStart &ParkedStart::operator=(ParkedStart &&other) noexcept
{
    if (this != &other) {
        // The stream held before is closed first, which dismisses its parked program.
        dismiss();
        m_stream = std::exchange(other.m_stream, -1);
        m_pid = std::exchange(other.m_pid, 0);
    }
    return *this;
}

bool ParkedStart::release(const QString &target)
{
    if (m_stream < 0)
        return false;
    const char go = 1;
    // One byte is the release; MSG_NOSIGNAL makes a closed peer give an error instead of SIGPIPE.
    const bool released = ::send(m_stream, &go, 1, MSG_NOSIGNAL) == 1;
    // The stream is closed either way, so a ParkedStart releases at most once and a second call
    // returns false.
    closeQuietly(m_stream);
    if (released && usingFakeDevice())
        fakelog::record(QStringLiteral("launch"), QStringList{target});
    return released;
}

void ParkedStart::dismiss()
{
    // Closing without sending lets the parked program's read see end of stream, so its
    // waitForRelease returns false.
    closeQuietly(m_stream);
}

bool startedParked(int argc, char **argv)
{
    bool asked = false;
    // The argument may appear anywhere after the program name.
    for (int i = 1; i < argc; ++i)
        asked = asked || std::strcmp(argv[i], ParkedArgument) == 0;
    struct stat stream = {};
    // Refused when the argument is absent, when the stream was already taken, or when
    // ParkedStreamFd is not a socket.
    if (!asked || parkedStream() >= 0 || ::fstat(ParkedStreamFd, &stream) != 0 || !S_ISSOCK(stream.st_mode))
        return false;
    // The stream moves off its well-known number before anything else opens files, and nothing the
    // program starts later inherits it.
    parkedStream() = ::fcntl(ParkedStreamFd, F_DUPFD_CLOEXEC, ParkedStreamFd + 1);
    ::close(ParkedStreamFd);
    // False when the duplicate could not be made; the original descriptor is closed even then.
    return parkedStream() >= 0;
}

bool stillParked()
{
    if (parkedStream() < 0)
        return false;
    pollfd stream = {parkedStream(), POLLIN, 0};
    // A poll with no timeout: 0 means nothing is readable yet, so the program is still parked; a
    // release byte, end of stream or an error ends that.
    return ::poll(&stream, 1, 0) == 0;
}

bool waitForRelease()
{
    // A program that was not started parked, or whose stream is already closed, goes on at once.
    if (parkedStream() < 0)
        return true;
    char go = 0;
    ssize_t read = 0;
    do {
        // Blocks until the release byte or end of stream, retrying reads that a signal interrupts.
        read = ::read(parkedStream(), &go, 1);
    } while (read < 0 && errno == EINTR);
    closeQuietly(parkedStream());
    // True only when the byte arrived; a dismissed or ended starter gives false.
    return read == 1;
}

} // namespace kyr
