#pragma once

#include "desktop/editors/model/ConfigurationEntries.h"

#include <QDialog>

#include <functional>

class QListWidget;
class QListWidgetItem;

namespace kyr {

// What the entries of the configuration list open, one action per role; each is given the list as the owner
// of the dialog it opens. An entry whose action is empty is not listed.
struct ConfigurationActions
{
    using Action = std::function<void(QWidget *owner)>;
    Action calendarPanel;
    Action tasksPanel;
    Action menuStyle;
    Action slotsList;
    Action pluginsList;
    Action settings;
    // Starts an add-in by its exact path; false when it could not be started. Empty: the platform's
    // launcher starts it.
    std::function<bool(const QString &path)> startAddIn;
};

// What the list shows besides the fixed entries.
struct ConfigurationListSetup
{
    bool showMenuStyle = false;
    QStringList addInFolders; // scanned in this order
};

// "Configure": a full-screen list of large icons, one per editor, followed by the add-ins. A tap opens the
// entry's editor or starts its add-in; the list stays open until OK.
class ConfigurationListDialog : public QDialog
{
    Q_OBJECT

public:
    ConfigurationListDialog(const ConfigurationListSetup &setup, ConfigurationActions actions,
                            QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    // The folders whose add-ins were not listed because anyone may write to them.
    const QStringList &refusedFolders() const { return m_refused; }
    // Runs the entry in row; false for a row that is not there.
    bool activate(int row);

private:
    void addEntry(const configlist::Entry &entry, const QIcon &icon);
    void entryTapped(QListWidgetItem *item);
    void run(const configlist::Entry &entry);
    const ConfigurationActions::Action *actionFor(configlist::Role role) const;

    ConfigurationActions m_actions;
    QListWidget *m_list = nullptr;
    std::vector<configlist::Entry> m_entries;
    QStringList m_refused;
};

// The "Add-Ins" folders: the program folder's (the add-ins that come with the shell), then the data root's
// (the user's own).
QStringList addInFolders();

// Opens the configuration list modally over owner. Folders refused for their add-ins are told to the user
// first.
void openConfigurationList(QWidget *owner, const ConfigurationListSetup &setup,
                           const ConfigurationActions &actions);

} // namespace kyr
