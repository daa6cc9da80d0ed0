#pragma once

#include <QByteArray>
#include <QString>

#include <deque>
#include <optional>
#include <vector>

namespace kyr {

// Undo for edits of a page's layout: before an edit the page's files (its layout file and the files of
// slots 1-64) are taken as they are on disk; undoing puts exactly those bytes back, removing files that did
// not exist then. It keeps file contents, not a second model: whatever the edit did to the files (moves,
// new and deleted slot files, a re-numbering pass), the step brings them back.
class LayoutJournal
{
public:
    static constexpr int DefaultDepth = 16;

    explicit LayoutJournal(int depth = DefaultDepth) : m_depth(depth > 0 ? depth : 1) {}

    // Takes the page's files before an edit. False (and nothing recorded) when one of them exists but cannot
    // be read: an edit then must not go ahead, since it could not be undone; errorText says why.
    [[nodiscard]] bool record(const QString &pageFolder, const QString &layoutPath,
                              QString *errorText = nullptr);
    // Drops the last step taken (the edit did not happen after all).
    void dropLast();

    // Whether a step for this page folder can be undone.
    bool canUndo(const QString &pageFolder) const;
    // Puts back the files of the latest step of this page folder and forgets it. False when there is none,
    // or when a file could not be written back (the step is kept then, so it can be tried again; errorText
    // says why).
    [[nodiscard]] bool undo(const QString &pageFolder, QString *errorText = nullptr);

    qsizetype size() const { return qsizetype(m_steps.size()); }
    void clear() { m_steps.clear(); }

private:
    struct FileState
    {
        QString path;
        std::optional<QByteArray> bytes; // nothing: the file did not exist
    };
    struct Step
    {
        QString pageFolder;
        std::vector<FileState> files;
    };

    static std::optional<FileState> take(const QString &path, QString *errorText);
    static bool restore(const FileState &state, QString *errorText);

    std::deque<Step> m_steps;
    int m_depth;
};

} // namespace kyr
