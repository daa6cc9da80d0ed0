#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kyr {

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

    // The folder reached through components below this one, creating the missing ones when create is
    // true. An existing component must be a real folder. Invalid on failure.
    SafeFolder descend(const QStringList &components, bool create) const;

    // Creates or replaces the regular file name in this folder with what fill writes: the content goes to
    // a new file of a unique name first and replaces name only once fill succeeded, so a failure never
    // leaves half a file, and an existing link of that name is replaced rather than followed.
    [[nodiscard]] bool
    writeFile(const QString &name,
              const std::function<bool(const std::function<bool(const char *, qint64)> &)> &fill) const;

    // True when name is a regular file here (a link does not count).
    bool hasRegularFile(const QString &name) const;

private:
    explicit SafeFolder(int fd) : m_fd(fd) {}
    SafeFolder child(const QString &name, bool create) const;

    int m_fd = -1;
};

} // namespace kyr
