#pragma once

#include "events/EventEditing.h"

#include <QDialog>
#include <QString>

class QComboBox;

namespace kyr::events {

// "New System Event" / "Edit System Event": what to run (a program or document, or "Virtual Page n,l")
// and on which event. OK saves the action (the new file first, then the edited one goes) and asks the
// desktop to register the runner again; an empty or unusable target, an existing action of the same name
// the user does not want replaced, or a failed write keeps the dialog open with a message.
// Widgets: "targetBox", "browseButton", "eventBox", "okButton", "cancelButton".
class EventDialog : public QDialog
{
public:
    // editedPath: the event file being edited, empty for a new action.
    EventDialog(QWidget *owner, QString root, QString editedPath, const EventAction &action);

    EventAction action() const;

    void accept() override;

private:
    void browse();
    bool confirmReplacing(const QString &path);

    QString m_root;
    QString m_editedPath;
    QComboBox *m_target = nullptr;
    QComboBox *m_event = nullptr;
};

} // namespace kyr::events
