#pragma once

#include "taskbar/dialogs/DialogPreview.h"
#include "taskbar/dialogs/model/DialogRecords.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kyr {

class ActionPanel;
class ColourFields;

// The properties of a text field of the bar (the clock or the caption): its place and width, font and
// colour, the clock's alignment and date line, and what a tap on it does.
class TextFieldDialog : public QDialog
{
    Q_OBJECT
public:
    struct Setup
    {
        bool clock = true;
        TaskbarLayout layout;
        ActionChoice action;
        int barHeight = 0;
        PreviewHook preview; // the bar's preview window
    };

    explicit TextFieldDialog(const Setup &setup, QWidget *parent = nullptr);

    // The layout with the field's values as edited.
    TaskbarLayout layout() const;
    ActionChoice action() const;

    // Ends the dialog; the preview goes with it.
    void done(int result) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    const TaskbarTextField &field() const;
    QRect previewRect() const;
    void togglePreview();

    Setup m_setup;
    QLineEdit *m_left;
    QLineEdit *m_top;
    QLineEdit *m_width;
    QCheckBox *m_showDate;
    QLineEdit *m_fontHeight;
    QLineEdit *m_fontWidth;
    QComboBox *m_weight;
    ColourFields *m_colour;
    QCheckBox *m_alignRight;
    QCheckBox *m_alignCentre;
    ActionPanel *m_action;
    DialogPreview m_preview;
};

// Fills a weight list with its four entries and selects the weight's (none for a weight it does not know).
void fillWeightList(QComboBox &list, int weight);

} // namespace kyr
