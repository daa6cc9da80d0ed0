#pragma once

#include "taskbar/dialogs/DialogPreview.h"
#include "taskbar/dialogs/model/DialogRecords.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kyr {

class ActionPanel;

// The properties of an image element of the bar: its rectangle (or "Disable") and what a tap on it does.
// When the element's picture can be read, the picture gives the size and the last two fields show it
// read-only.
class ElementDialog : public QDialog
{
    Q_OBJECT
public:
    struct Setup
    {
        TaskbarElement element = TaskbarElement::Start;
        TaskbarRect rect;
        ActionChoice action;
        std::optional<QSize> pictureSize; // the element's picture, when it can be read
        int barHeight = 0;
        PreviewHook preview; // the bar's preview window
        int screenWidth = 0;
    };

    explicit ElementDialog(const Setup &setup, QWidget *parent = nullptr);

    // The rectangle as it is stored: zeros when disabled, the picture's size from the left and top when
    // there is a picture, else the typed edges in order.
    TaskbarRect rect() const;
    // The action to store; nothing when the element is disabled (its action files stay as they are).
    std::optional<ActionChoice> action() const;

    static QString title(TaskbarElement element);

    // Ends the dialog; the preview goes with it.
    void done(int result) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void setDisabled(bool disabled);
    void togglePreview();

    Setup m_setup;
    QLineEdit *m_left;
    QLineEdit *m_top;
    QLineEdit *m_right;
    QLineEdit *m_bottom;
    QCheckBox *m_disable;
    ActionPanel *m_action;
    DialogPreview m_preview;
};

} // namespace kyr
