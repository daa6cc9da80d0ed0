#pragma once

#include "library/fileops/FolderWalk.h"

#include <QString>
#include <QStringList>

namespace kyr {

// Folder operations, the trash and storage cards, as the library's exports give them (the export of each
// is its name with the "KYR_" prefix and a capital letter). Results are 1 or 0. Every whole-tree operation
// first refuses an empty or relative path, the file system root, the data root itself and a destination
// inside its source (FolderWalk.h), and then gives 0 without touching anything. The exports show the wait
// cursor around the call and show each reported error text as the system's error.

// 1 when the folder and everything in it are gone; 0 otherwise (also for a missing folder or a link).
int deleteFolder(const QString &folder);

// Deletes everything inside the folder, sub-folders too; the folder itself stays. 1 unless refused, also
// when something could not be deleted.
int emptyFolder(const QString &folder);

// Moves the tree to destination (created when missing; files already there are never replaced). 1 when
// the source folder was removed at the end, 0 otherwise. A file that could not be copied is reported once
// and the rest of its folder stays in the source.
int moveFolder(const QString &source, const QString &destination,
               const FolderErrorReporter &reportError = {});

// Copies the tree to destination (created when missing) without replacing any file. A copy that fails is
// reported once and abandons the rest of that folder. 1 unless refused, also after a failed copy.
int copyFolder(const QString &source, const QString &destination,
               const FolderErrorReporter &reportError = {});

// 1 when the path is the mount point of a storage card (a removable volume mounted under one of the card
// mount roots), else 0. A folder inside a card is not a card.
int isStorageCard(const QString &path);

// 1 when the trash folder holds no entry, else 0; the trash folder is created when it is missing. The export
// passes the library's trash folder (the one KYR_GetTrashFolder gives). An empty or relative path is never
// "empty": it would name the root or wherever the program runs.
int isTrashEmpty(const QString &trashFolder);

// 1 when the path names a regular file that can be opened for reading, else 0 (folders, pipes, devices).
int doesFileExist(const QString &path);

// The mount points of the storage cards: ready volumes mounted below one of the mount roots.
QStringList storageCardFolders();
// The folders below which removable volumes are mounted: /media and /run/media unless set (tests set their
// own; an empty list restores these).
QStringList storageCardMountRoots();
void setStorageCardMountRoots(const QStringList &roots);

} // namespace kyr
