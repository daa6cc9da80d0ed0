#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFile;

namespace kyr {

// A new file of a unique hidden name in a folder, written through its descriptor and put in place under
// its real name by commit(); until then the name it will replace is untouched, and a file never committed
// is removed again.
class PendingFile
{
public:
    PendingFile() = default;
    ~PendingFile();
    PendingFile(PendingFile &&other) noexcept;
    PendingFile &operator=(PendingFile &&other) noexcept;
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    [[nodiscard]] bool write(const char *data, qint64 size) const;

    // Closes the file and renames it over name in its folder: an existing link of that name is replaced,
    // never followed. False (and the file removed) when closing or renaming fails.
    [[nodiscard]] bool commit(const QString &name);
    // Closes and removes the file.
    void discard();

private:
    friend class SafeFolder;
    PendingFile(int folder, int fd, const QByteArray &name) : m_folder(folder), m_fd(fd), m_name(name) {}

    int m_folder = -1; // our own descriptor of the folder
    int m_fd = -1;
    QByteArray m_name;
};

// A folder opened by descriptor, through which files are created below it without ever following or
// creating a symbolic link: each component is opened relative to its parent with O_NOFOLLOW, so a link
// planted anywhere below the folder (or swapped in while we work) makes the operation fail instead of
// redirecting it.
class SafeFolder
{
public:
    SafeFolder() = default;
    ~SafeFolder();
    SafeFolder(SafeFolder &&other) noexcept;
    SafeFolder &operator=(SafeFolder &&other) noexcept;
    SafeFolder(const SafeFolder &) = delete;
    SafeFolder &operator=(const SafeFolder &) = delete;

    // Opens a folder the caller trusts (the destination itself may be reached through a link).
    static SafeFolder open(const QString &path);

    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }

    // The folder reached through components below this one, creating the missing ones when create is
    // true. An existing component must be a real folder. Invalid on failure.
    SafeFolder descend(const QStringList &components, bool create) const;

    // The names in this folder as the file system stores them, without "." and "..", in no order.
    QList<QByteArray> entryNames() const;

    // Opens name for reading when it is a regular file at the moment it is opened: the open itself
    // refuses a link (O_NOFOLLOW) and does not wait on a FIFO (O_NONBLOCK), and the opened file is
    // checked, so whatever is swapped in between a look at the folder and the open is never read.
    // Nothing otherwise.
    std::unique_ptr<QFile> openRegularFile(const QByteArray &name) const;

    // A new file in this folder, to be put in place by its commit().
    PendingFile createPending() const;

    // Creates or replaces the regular file name in this folder with what fill writes: the content goes to
    // a new file of a unique name first and replaces name only once fill succeeded, so a failure never
    // leaves half a file, and an existing link of that name is replaced rather than followed.
    [[nodiscard]] bool
    writeFile(const QString &name,
              const std::function<bool(const std::function<bool(const char *, qint64)> &)> &fill) const;

    // True when name is a regular file here (a link does not count).
    bool hasRegularFile(const QString &name) const;
    // The same, where any name that equals name ignoring case will do; the exact one is tried first.
    bool hasRegularFileIgnoringCase(const QString &name) const;

private:
    explicit SafeFolder(int fd) : m_fd(fd) {}
    SafeFolder child(const QString &name, bool create) const;

    int m_fd = -1;
};

} // namespace kyr
