#include "platform/Maildir.h"

#include "common/TextReader.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFileInfo>

namespace kyr {

namespace {

constexpr int SettleMs = 100;
constexpr qsizetype MaxPathUnits = 4096;
constexpr QStringView InfoSeparator = u":2,";

QStringList messageFiles(const QString &folder)
{
    // Names that start with a dot are not messages (editors' and network file systems' own files).
    return QDir(folder).entryList(QDir::Files | QDir::System);
}

bool isSeen(const QString &name)
{
    const qsizetype info = name.lastIndexOf(InfoSeparator);
    return info >= 0 && name.indexOf(u'S', info + InfoSeparator.size()) >= 0;
}

} // namespace

int countUnreadMail(const QString &maildir)
{
    const QDir dir(maildir);
    const bool hasNew = dir.exists(QStringLiteral("new"));
    const bool hasCur = dir.exists(QStringLiteral("cur"));
    if (maildir.isEmpty() || (!hasNew && !hasCur))
        return -1;
    qsizetype unread = hasNew ? messageFiles(dir.filePath(QStringLiteral("new"))).size() : 0;
    if (hasCur) {
        for (const QString &name : messageFiles(dir.filePath(QStringLiteral("cur")))) {
            if (!isSeen(name))
                ++unread;
        }
    }
    return int(std::min<qsizetype>(unread, std::numeric_limits<int>::max()));
}

QString maildirPath(const QString &dataRoot)
{
    TextReader reader = TextReader::fromFile(dataRoot + QStringLiteral("User/Config/maildir.pth"));
    if (const std::optional<QString> line = reader.readLine(MaxPathUnits); line && !line->trimmed().isEmpty())
        return line->trimmed();
    if (usingFakeDevice())
        return dataRoot + QStringLiteral("User/Maildir");
    if (const QString fromEnvironment = qEnvironmentVariable("MAILDIR"); !fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir::homePath() + QStringLiteral("/Maildir");
}

MailWatch::MailWatch(QObject *parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        watch();
        recount();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
}

void MailWatch::setPath(const QString &maildir)
{
    m_path = maildir;
    watch();
    recount();
}

void MailWatch::watch()
{
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    if (m_path.isEmpty())
        return;
    const QDir dir(m_path);
    QStringList folders;
    for (const QString &sub : {QStringLiteral("new"), QStringLiteral("cur")}) {
        if (dir.exists(sub))
            folders << dir.filePath(sub);
    }
    // The Maildir itself tells when new/ or cur/ appear; its parent when the Maildir does.
    folders << (dir.exists() ? m_path : QFileInfo(m_path).absolutePath());
    for (const QString &folder : folders) {
        if (QFileInfo(folder).isDir())
            m_watcher.addPath(folder);
    }
}

void MailWatch::recount()
{
    const int now = countUnreadMail(m_path);
    if (std::exchange(m_count, now) != now)
        emit countChanged(now);
}

} // namespace kyr
