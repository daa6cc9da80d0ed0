#pragma once

#include "events/EventEditing.h"

#include <QDialog>
#include <QString>

class QPushButton;
class QTreeWidget;

namespace kyr::events {

// "Event Manager": the actions set for waking up, the end of a synchronisation and the start of KYR, one
// row each ("Execute": the action's name, "Event": its event; an action that failed when it last ran shows
// a warning sign and why), with New, Edit and Remove.
// Widgets: "eventList", "newButton", "editButton", "removeButton".
class EventManagerDialog : public QDialog
{
public:
    explicit EventManagerDialog(QString root, QWidget *owner = nullptr);

    // Fills the list again from the event folders.
    void refill();

    void newAction();
    void editAction();
    void removeAction();

protected:
    // Minimising the list ends the program, as closing it does.
    void changeEvent(QEvent *event) override;

private:
    void selectionChanged();
    // The path of the selected row's event file; empty when none is selected.
    QString selectedPath() const;
    EventType selectedType() const;

    QString m_root;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_remove = nullptr;
};

} // namespace kyr::events
