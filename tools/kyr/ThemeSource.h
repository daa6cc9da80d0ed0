#pragma once

#include <QList>
#include <QString>

#include <memory>

class QTemporaryDir;

namespace kyr {

// One thing wrong with a theme: the file it lies in (relative to the theme root, or the package's own name)
// and why.
struct ThemeProblem
{
    QString file;
    QString reason;

    QString line() const { return file + QStringLiteral(": ") + reason; }
    friend bool operator==(const ThemeProblem &, const ThemeProblem &) = default;
};

// The theme a tool was given: a theme root folder (the folder that holds "olm.def") as it is, or a package
// restored into a private temporary folder through the restorer's own checks, which lives as long as this.
class ThemeSource
{
public:
    ThemeSource();
    ~ThemeSource();
    ThemeSource(ThemeSource &&) noexcept;
    ThemeSource &operator=(ThemeSource &&) noexcept;

    // Opens a theme root folder or a package file. A package entry the restorer refuses is a problem; a
    // theme that cannot be opened at all leaves root() empty with the reason among the problems.
    static ThemeSource open(const QString &argument);

    bool isOpen() const { return !m_root.isEmpty(); }
    const QString &root() const { return m_root; }
    bool isPackage() const { return m_temporary != nullptr; }
    const QList<ThemeProblem> &problems() const { return m_problems; }

private:
    void restore(const QString &package);

    QString m_root;
    std::unique_ptr<QTemporaryDir> m_temporary;
    QList<ThemeProblem> m_problems;
};

} // namespace kyr
