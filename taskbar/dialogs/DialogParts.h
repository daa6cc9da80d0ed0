#pragma once

#include "taskbar/dialogs/model/DialogRecords.h"

#include <QPushButton>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDialog;
class QLineEdit;
class QScrollArea;
class QTabWidget;
class QVBoxLayout;

namespace kyr {

class TitleStrip;

// Language text n, or the English text when the language module has none.
QString dialogText(int number, const char *english);

// A signed whole-number field a finger can hit.
QLineEdit *makeNumberEdit(int value, int scale, const QString &objectName, QWidget *parent);
int numberOf(const QLineEdit *edit);

// The action controls of the element and text field dialogs: "Point:" with its two numbers or "Execute:"
// with the target list and "..." to browse for a program.
class ActionPanel : public QWidget
{
    Q_OBJECT
public:
    ActionPanel(const QStringList &targets, int scale, QWidget *parent = nullptr);
    void setChoice(const ActionChoice &choice);
    ActionChoice choice() const;
    void setKind(ActionChoice::Kind kind);
    // Everything off while the element is disabled; the chosen kind's controls on again otherwise.
    void setFieldsEnabled(bool enabled);

private:
    void browse();

    QCheckBox *m_point;
    QCheckBox *m_execute;
    QLineEdit *m_x;
    QLineEdit *m_y;
    QComboBox *m_target;
    QPushButton *m_browse;
    bool m_enabled = true;
};

// A button filled with a colour 2 pixels inside its border; a tap opens the colour picker.
class ColourSwatch : public QPushButton
{
    Q_OBJECT
public:
    ColourSwatch(int scale, QWidget *parent = nullptr);
    void setColour(const ColorTriple &colour);

signals:
    void picked(const ColorTriple &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ColorTriple m_colour{0, 0, 0};
};

// The colour picker: "<Clear Background>" (which leaves the colour as it is) and the 48 palette colours.
std::optional<ColorTriple> pickColour(QWidget *owner, QPoint at);

// Three number fields for red, green and blue and the swatch that shows them.
class ColourFields : public QWidget
{
    Q_OBJECT
public:
    ColourFields(const ColorTriple &colour, int scale, const QString &namePrefix, QWidget *parent = nullptr);
    ColorTriple colour() const;
    void setColour(const ColorTriple &colour);

private:
    QLineEdit *m_red;
    QLineEdit *m_green;
    QLineEdit *m_blue;
    ColourSwatch *m_swatch;
};

// The frame all three dialogs share: full screen, the title at the top, tabs in the middle (each scrolls,
// so that the field being edited stays in view above the input panel), OK, the optional preview and Cancel
// at the bottom.
struct DialogFrame
{
    int scale = 1;
    QTabWidget *tabs = nullptr;
    QPushButton *preview = nullptr;
    // Adds a tab whose controls go into the returned layout.
    QVBoxLayout *addTab(const QString &title);
};
DialogFrame makeDialogFrame(QDialog &dialog, const QString &title, bool withPreview);

} // namespace kyr
