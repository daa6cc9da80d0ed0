#include "platform/ProgramStart.h"

#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace kyr {

namespace {

Q_LOGGING_CATEGORY(lcStart, "kyr.start")

bool writeMark(const QString &path)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile mark(path);
    return mark.open(QIODevice::WriteOnly | QIODevice::NewOnly) || QFileInfo(path).isFile();
}

constexpr qint64 NanosecondsPerSecond = 1000000000;

const QByteArray &startReportPath()
{
    static const QByteArray path = qgetenv("KYR_START_REPORT");
    return path;
}

qint64 clockNs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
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
        watched->removeEventFilter(this);
        // The paint is done here, so that the step is reported once the frame is drawn.
        watched->event(event);
        reportStartStep(m_program, QStringLiteral("drawn"));
        deleteLater();
        return true;
    }

private:
    QString m_program;
};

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
    const QByteArray line = program.toUtf8() + ' ' + step.toUtf8() + ' ' + QByteArray::number(now) + ' ' +
                            QByteArray::number(QCoreApplication::applicationPid()) + ' ' +
                            QByteArray::number(clockNs(CLOCK_PROCESS_CPUTIME_ID)) + '\n';
    const int fd = ::open(startReportPath().constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        qCWarning(lcStart).noquote() << "cannot write the start report"
                                     << QString::fromLocal8Bit(startReportPath());
        return;
    }
    if (::write(fd, line.constData(), size_t(line.size())) != line.size())
        qCWarning(lcStart).noquote() << "the start report was cut short";
    ::close(fd);
}

void reportFirstFrame(QObject *window, const QString &program)
{
    if (!startReportEnabled() || !window)
        return;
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
    if (QFileInfo(mark).isFile())
        return true;
    if (!seedDataRoot(dataRoot, shippedData)) {
        qCWarning(lcStart).noquote() << "could not seed the data root" << dataRoot << "from" << shippedData;
        return false;
    }
    return writeMark(mark);
}

bool startProgram()
{
    return seedOnFirstStart(dataRoot(), programFolder() + QStringLiteral("data"));
}

} // namespace kyr
