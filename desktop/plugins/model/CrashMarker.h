#pragma once

#include <QString>
#include <QStringList>

namespace kyr {

// A file that says which plug-ins the desktop was starting. Before a plug-in loads, its name is added;
// after its widget was made, it is marked made; the file goes after the first tick that ran every item.
// A file still there at the next start means that start did not get that far: the plug-in that was
// loading then is to blame, or, when every one of them had been made, all of them (one crashed in its
// first tick).
class CrashMarker
{
public:
    explicit CrashMarker(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }
    bool exists() const;
    // The plug-ins to skip at this start, from a marker left by the last one.
    QStringList suspects() const;

    // false when the marker cannot be written: then the plug-in must not load.
    [[nodiscard]] bool loading(const QString &name);
    [[nodiscard]] bool made(const QString &name);
    void clear();

private:
    [[nodiscard]] bool save() const;

    QString m_path;
    QStringList m_lines;
};

} // namespace kyr
