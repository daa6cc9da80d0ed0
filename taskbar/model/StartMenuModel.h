#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace kyr {

// What the start menu lists, read anew each time it opens: the start-menu folder's entries, the Programs
// folder's entries and the installed applications. Free of widgets so that tests read it from fixtures.

// Command numbers of the start menu.
enum StartMenuCommand : quint32
{
    StartMenuFirstStartEntry = 49999,   // + the record's index
    StartMenuFirstProgramEntry = 59999, // + the record's index
    StartMenuSearch = 53000,
    StartMenuRun = 53001,
    StartMenuShutdown = 53002,
    StartMenuTweakbox = 53003,
    StartMenuSettingsProgram = 53004,
    StartMenuCreatePackage = 53005,
    StartMenuRestorePackage = 53006,
    StartMenuThemes = 53007,
    StartMenuNewAppointment = 53010,
    StartMenuNewTask = 53011,
    StartMenuNewNote = 53012,
    StartMenuNewContact = 53013,
    StartMenuNewMail = 53014,
};

struct StartMenuRecord
{
    QString name; // the whole file name: a long name still opens and still has its icon
    bool isFolder = false;
    friend bool operator==(const StartMenuRecord &, const StartMenuRecord &) = default;
};

// The records of both folders: the start-menu folder's first (startCount of them), then the Programs
// folder's, each range sorted. A record's command is the first entry's number plus its index in this list.
struct StartMenuListing
{
    QString startFolder;    // with a trailing "/"
    QString programsFolder; // with a trailing "/"
    std::vector<StartMenuRecord> records;
    int startCount = 0;
    bool programsHasFolders = false;

    // The file a record's command opens; empty for a number that names no record.
    QString targetOf(quint32 command) const;
    quint32 commandOf(int index) const;
};

// Lists the two folders. From the start-menu folder the entries named "Settings" and the one named like
// the Programs folder are left out. A folder that cannot be listed gives nothing.
StartMenuListing listStartMenu(const QString &startFolder, const QString &programsFolder);

// Folders first, then files, each in ascending order regardless of letter case; names equal but for case
// keep their order.
void sortStartMenuRecords(std::vector<StartMenuRecord>::iterator begin,
                          std::vector<StartMenuRecord>::iterator end);

// An installed application, from its ".desktop" file.
struct InstalledApplication
{
    QString path;
    QString name;
    QString icon;
};

struct ApplicationGroup
{
    QString title; // "Accessories", "Internet", ...
    std::vector<InstalledApplication> applications;
};

// The applications of the XDG application folders (the first folder that holds an id wins, as XDG says),
// in groups by their main category, groups and applications sorted by name. Entries that are hidden, not
// shown or no applications are left out.
std::vector<ApplicationGroup> installedApplications(const QStringList &folders);

} // namespace kyr
