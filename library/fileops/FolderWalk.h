#pragma once

#include <QString>

#include <functional>

namespace kyr {

// Shows the system's text for a copy that failed (the caller decides how: an error box, a log line).
using FolderErrorReporter = std::function<void(const QString &errorText)>;

// Why a folder operation refused to start. Whole-tree operations never touch the file system root, the data
// root, a path that is empty or relative (it would depend on where the program happens to run), nor copy
// or move a folder into itself.
enum class FolderRefusal
{
    None,
    EmptyPath,
    RelativePath,
    FileSystemRoot,
    DataRoot,
    IntoOwnSubtree,
};

// The refusal, if any, for a folder that a whole-tree operation would work on. dataRoot may be empty.
FolderRefusal folderRefusal(const QString &folder, const QString &dataRoot);
// The same for a copy or move: each folder on its own, then the destination inside the source.
FolderRefusal copyRefusal(const QString &source, const QString &destination, const QString &dataRoot);

struct FolderWalkOutcome
{
    FolderRefusal refusal = FolderRefusal::None;
    bool sourceRemoved = false; // the source folder itself is gone at the end
    int copyFailures = 0;       // each one abandoned the rest of its folder
    int deleteFailures = 0;

    bool clean() const { return refusal == FolderRefusal::None && copyFailures == 0 && deleteFailures == 0; }
};

struct FolderWalkOptions
{
    QString destination;       // empty: no copy
    bool deleteFiles = false;  // delete each source file (after copying it); sub-folders are then removed
    bool removeFolder = false; // remove the source folder itself at the end
};

// Walks the tree of source: copies every file to the same place under the destination (never replacing a
// file there), deletes files and removes folders as the options say. Links are never followed: a link is
// copied as a link and deleted as a link. A copy that fails is reported once and abandons the rest of its
// folder (the file that failed is not deleted). Checks the refusals first, against dataRoot.
FolderWalkOutcome walkFolder(const QString &source, const FolderWalkOptions &options, const QString &dataRoot,
                             const FolderErrorReporter &reportError = {});

} // namespace kyr
