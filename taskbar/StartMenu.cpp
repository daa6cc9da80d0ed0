/*
 * Builds the start menu as a QMenu from the folder listing and the enabled parts, and reads a
 * chosen entry's command and file back. Each entry stores its command in the action's data and,
 * for files, its path in the property "target"; startMenuCommand and startMenuTarget read those
 * back. The Programs submenu and each application-group submenu are filled on their first
 * aboutToShow, from copies of the listing and application data taken when the menu was built.
 * Entry texts come from the language module, with a built-in English table as fallback.
 */
#include "taskbar/StartMenu.h"

#include "common/DisplayName.h"
#include "library/Language.h"
#include "library/icons/BuiltinIcons.h"
#include "platform/FileIcons.h"
#include "taskbar/MenuLook.h"

#include <QMenu>

namespace kyr {

namespace {

// Language text numbers of the start menu.
enum Text : int
{
    // These numbers are passed to languageText and are also the keys of EnglishTexts, so both must
    // stay in step.
    TextPrograms = 170,
    TextSettings = 171,
    TextNew = 172,
    TextSearch = 173,
    TextRun = 174,
    TextShutdown = 175,
    TextInterface = 176,
    TextTweakbox = 177,
    TextThemes = 178,
    TextCreatePackage = 179,
    TextRestorePackage = 180,
    TextNewContact = 181,
    TextNewMail = 182,
    TextNewAppointment = 183,
    TextNewTask = 184,
    TextNewNote = 185,
    TextSettingsProgram = 186,
};

// One fallback text per number; startMenuText searches the table in order and stops at the first
// match.
struct EnglishText
{
    int number;
    const char *text;
};

constexpr EnglishText EnglishTexts[] = {
    {TextPrograms, "Programs"},
    {TextSettings, "Settings"},
    {TextNew, "New"},
    {TextSearch, "Search"},
    {TextRun, "Run..."},
    {TextShutdown, "Shutdown..."},
    {TextInterface, "Interface"},
    {TextTweakbox, "Tweakbox"},
    {TextThemes, "Themes"},
    {TextCreatePackage, "Create Package"},
    {TextRestorePackage, "Restore Package"},
    {TextNewContact, "Contact"},
    {TextNewMail, "E-mail"},
    {TextNewAppointment, "Appointment"},
    {TextNewTask, "Task"},
    {TextNewNote, "Note"},
    {TextSettingsProgram, "KYR Settings"},
};

// A null built-in image gives a null QIcon, so the entry shows no icon rather than an empty
// pixmap.
QIcon iconOf(int builtinNumber, int size)
{
    const QImage image = builtinIcon(builtinNumber, size);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// The icon theme's icon wins; the built-in picture is used only when the theme has none under that
// name.
QIcon themedIcon(const char *name, int builtinNumber, int size)
{
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(name));
    return themed.isNull() ? iconOf(builtinNumber, size) : themed;
}

// Sets no "target" property, so startMenuTarget returns an empty string for these entries.
QAction *addCommand(QMenu *menu, quint32 command, int text, const QIcon &icon)
{
    QAction *action = menu->addAction(icon, startMenuText(text));
    action->setData(command);
    return action;
}

// Folders all get the generic folder icon; files get the icon for their path. The text is
// displayName(path), while the full path goes into "target".
QAction *addFile(QMenu *menu, quint32 command, const QString &path, bool isFolder)
{
    const QIcon icon = isFolder ? fileIcons().folder() : fileIcons().forPath(path);
    QAction *action = menu->addAction(icon, displayName(path));
    action->setData(command);
    action->setProperty("target", path);
    return action;
}

// Each submenu gets the look too, so nested menus draw and size their entries like the top menu.
QMenu *addSubmenu(QMenu *parent, int text, const QIcon &icon, MenuLook &look)
{
    QMenu *menu = parent->addMenu(icon, startMenuText(text));
    look.apply(menu);
    return menu;
}

// Fills a menu the first time it is about to open.
template <typename Fill>
void fillOnFirstShow(QMenu *menu, Fill fill)
{
    // Allocated on the heap so the slot can hold its address, disconnect itself and free it; the
    // connection must exist before the lambda can refer to it.
    auto *connection = new QMetaObject::Connection;
    *connection = QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, fill, connection] {
        // Disconnecting before filling makes the fill run once; later openings show the same
        // entries instead of appending them again.
        QObject::disconnect(*connection);
        delete connection;
        fill(menu);
    });
}

// Every application entry carries the same command, StartMenuFirstProgramEntry, so only its
// "target" path tells the entries apart.
void fillGroup(QMenu *groupMenu, const std::vector<InstalledApplication> &applications)
{
    for (const InstalledApplication &application : applications) {
        QAction *action = groupMenu->addAction(fileIcons().forPath(application.path), application.name);
        action->setData(StartMenuFirstProgramEntry);
        action->setProperty("target", application.path);
    }
}

// Records before startCount belong to the start-menu folder itself; the Programs entries follow.
// With startCount 3 and 5 records, indices 3 and 4 go here, each using its overall index for
// commandOf.
void fillPrograms(QMenu *programs, const StartMenuListing &listing, const QStringList &applicationFolders,
                  MenuLook &look)
{
    for (size_t k = size_t(listing.startCount); k < listing.records.size(); ++k) {
        const StartMenuRecord &record = listing.records[k];
        (void)addFile(programs, listing.commandOf(int(k)), listing.programsFolder + record.name,
                      record.isFolder);
    }
    // When the Programs folder has subfolders of its own, the installed applications are not added
    // at all.
    if (listing.programsHasFolders)
        return;
    const std::vector<ApplicationGroup> groups = installedApplications(applicationFolders);
    // A separator is added only when folder entries and application groups both exist.
    if (!programs->isEmpty() && !groups.empty())
        programs->addSeparator();
    for (const ApplicationGroup &group : groups) {
        // Each category gets its own submenu, filled on first show from a copy of that group's
        // applications.
        QMenu *groupMenu = programs->addMenu(fileIcons().folder(), group.title);
        look.apply(groupMenu);
        fillOnFirstShow(groupMenu,
                        [applications = group.applications](QMenu *menu) { fillGroup(menu, applications); });
    }
}

} // namespace

// An empty language text counts as missing; a number found in neither source gives an empty
// string.
QString startMenuText(int number)
{
    const QString text = languageText(number);
    if (!text.isEmpty())
        return text;
    for (const EnglishText &english : EnglishTexts) {
        if (english.number == number)
            return QString::fromLatin1(english.text);
    }
    return {};
}

// Joined with no separator, so dataRoot is expected to end in one.
QString startMenuFolder(const QString &dataRoot)
{
    return dataRoot + QStringLiteral("User/Start Menu/");
}

QString startProgramsFolder(const QString &dataRoot)
{
    return startMenuFolder(dataRoot) + QStringLiteral("Programs/");
}

// The listing is read from disk at this call; later changes to the folders appear only when this
// is called again.
StartMenuContent readStartMenu(const QString &dataRoot, const StartMenuSettings &parts,
                               const QStringList &applicationFolders)
{
    StartMenuContent content;
    content.parts = parts;
    content.listing = listStartMenu(startMenuFolder(dataRoot), startProgramsFolder(dataRoot));
    content.applicationFolders = applicationFolders;
    return content;
}

// Returns 0 for a null action and for actions without numeric data, such as separators, because an
// empty QVariant converts to 0.
quint32 startMenuCommand(const QAction *action)
{
    return action ? action->data().toUInt() : 0;
}

QString startMenuTarget(const QAction *action)
{
    return action ? action->property("target").toString() : QString();
}

// Parts are added top to bottom in this fixed order, whatever order the settings list them in.
std::unique_ptr<QMenu> buildStartMenu(const StartMenuContent &content, MenuLook &look, QWidget *parent)
{
    auto menu = std::make_unique<QMenu>(parent);
    look.apply(menu.get());
    const int size = look.smallIcon();
    const StartMenuSettings &parts = content.parts;
    const StartMenuListing &listing = content.listing;
    if (parts.shows(StartMenuSettings::StartItems)) {
        for (int j = 0; j < listing.startCount; ++j) {
            const StartMenuRecord &record = listing.records[size_t(j)];
            (void)addFile(menu.get(), listing.commandOf(j), listing.startFolder + record.name,
                          record.isFolder);
        }
        // The separator after the start items appears only when there is at least one; with
        // startCount 0 nothing is added for this part.
        if (listing.startCount > 0)
            menu->addSeparator();
    }
    if (parts.shows(StartMenuSettings::Programs)) {
        QMenu *programs = addSubmenu(menu.get(), TextPrograms,
                                     themedIcon("applications-other", builtin::Folder, size), look);
        // listing and folders are captured by value, so the fill uses the content as it was at
        // build time; look is taken by reference.
        fillOnFirstShow(programs, [listing, folders = content.applicationFolders, &look](QMenu *filled) {
            fillPrograms(filled, listing, folders, look);
        });
    }
    if (parts.shows(StartMenuSettings::Settings)) {
        QMenu *settings = addSubmenu(menu.get(), TextSettings,
                                     themedIcon("preferences-system", builtin::Menus, size), look);
        (void)addCommand(settings, StartMenuTweakbox, TextTweakbox, iconOf(builtin::Buttons, size));
        (void)addCommand(settings, StartMenuSettingsProgram, TextSettingsProgram,
                         themedIcon("preferences-desktop", builtin::Today, size));
        // Interface is a submenu nested inside Settings, holding the theme and package commands.
        QMenu *interface = addSubmenu(settings, TextInterface, iconOf(builtin::PageProperties, size), look);
        (void)addCommand(interface, StartMenuThemes, TextThemes, fileIcons().folder());
        (void)addCommand(interface, StartMenuCreatePackage, TextCreatePackage,
                         themedIcon("package-x-generic", builtin::Folder, size));
        (void)addCommand(interface, StartMenuRestorePackage, TextRestorePackage,
                         themedIcon("package-x-generic", builtin::Folder, size));
    }
    if (parts.shows(StartMenuSettings::New)) {
        QMenu *newMenu =
            addSubmenu(menu.get(), TextNew, themedIcon("document-new", builtin::NewNote, size), look);
        (void)addCommand(newMenu, StartMenuNewAppointment, TextNewAppointment,
                         iconOf(builtin::NewAppointment, size));
        (void)addCommand(newMenu, StartMenuNewTask, TextNewTask, iconOf(builtin::NewTask, size));
        (void)addCommand(newMenu, StartMenuNewNote, TextNewNote, iconOf(builtin::NewNote, size));
        (void)addCommand(newMenu, StartMenuNewContact, TextNewContact, iconOf(builtin::NewContact, size));
        (void)addCommand(newMenu, StartMenuNewMail, TextNewMail, iconOf(builtin::NewEmail, size));
    }
    if (parts.shows(StartMenuSettings::Search))
        (void)addCommand(menu.get(), StartMenuSearch, TextSearch,
                         themedIcon("system-search", builtin::MyDevice, size));
    if (parts.shows(StartMenuSettings::Run))
        (void)addCommand(menu.get(), StartMenuRun, TextRun,
                         themedIcon("system-run", builtin::PageLink, size));
    // Shutdown is always preceded by a separator, even when it is the only part shown, in which
    // case the menu holds a separator and one entry.
    if (parts.shows(StartMenuSettings::Shutdown)) {
        menu->addSeparator();
        (void)addCommand(menu.get(), StartMenuShutdown, TextShutdown,
                         themedIcon("system-shutdown", builtin::Power, size));
    }
    // With every part off, or only StartItems on and no start entries, the menu has no actions and
    // the caller receives null.
    if (menu->isEmpty())
        return nullptr;
    return menu;
}

} // namespace kyr
