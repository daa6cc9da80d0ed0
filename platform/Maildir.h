#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

namespace kyr {

// Unread messages of a Maildir: every file in new/, and every file in cur/ whose flags (after ":2,") lack
// "S" (seen). -1 when the folder has neither new/ nor cur/.
int countUnreadMail(const QString &maildir);

// The Maildir the desktop counts: the first line of "User/Config/maildir.pth" in the data root when there
// is one, else $MAILDIR, else ~/Maildir. With the fake device only the file counts, else
// "<data root>User/Maildir": tests never look at the user's mail.
QString maildirPath(const QString &dataRoot);

// Keeps the unread count of a Maildir and follows changes through the file system's notices (inotify), so
// a new message is counted within a moment, without polling. A Maildir that appears later is found when its
// parent folder changes.
class MailWatch : public QObject
{
    Q_OBJECT

public:
    explicit MailWatch(QObject *parent = nullptr);

    // Counts the Maildir now and follows it from then on.
    void setPath(const QString &maildir);
    const QString &path() const { return m_path; }
    int count() const { return m_count; }

signals:
    void countChanged(int count);

private:
    void recount();
    void watch();

    QString m_path;
    int m_count = -1;
    QFileSystemWatcher m_watcher;
    QTimer m_settle; // a delivery is several file operations: count once they are done
};

} // namespace kyr
