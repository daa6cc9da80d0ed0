#pragma once

#include "desktop/editors/model/SlotEditorRules.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kyr {

class PreviewFrame;

// What the slot editor opens on.
struct SlotEditorInput
{
    int slotNumber = SlotTable::FirstSlot;
    SlotEdges edges;
    int kind = SlotKindNone;
    std::optional<SlotRecord> record; // nothing when the slot file could not be read
    int layerForNew = 0;
    QString themeFolder;
    QString pageFolder;
    QString imageExtension = QStringLiteral(".png");
    sloteditor::IconSizes icons;
};

// The full-screen, three-tab editor of one slot: target, place and lock; caption and picture kind; text
// colour, font and alignment. It changes no slot file itself: result() is what OK decided. Custom and
// overlay pictures it copies or deletes stay as they are, also on Cancel.
class SlotEditorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SlotEditorDialog(SlotEditorInput input, QWidget *parent = nullptr);

    sloteditor::EditorState state() const;
    sloteditor::EditorResult result() const;

    // Shows or hides the frame that marks the slot, as the fields place it now, on the desktop.
    void togglePreview();
    // The slot as the fields place it, in the desktop's coordinates.
    QRect previewArea() const;

protected:
    void done(int result) override;

private:
    QWidget *buildPlaceTab();
    QWidget *buildLookTab();
    QWidget *buildTextTab();
    void load();
    void fitForFingers(int scale);
    void setColor(const ColorTriple &color);
    ColorTriple color() const;
    void updateSwatch();
    bool sizeMode() const;
    void showCoordinates(int third, int fourth);
    void iconBoxClicked(QCheckBox *clicked, int size);
    void customImageClicked();
    void captionClicked();
    void disableClicked();
    void browseTarget();
    void targetChosen();
    void pickColor();
    void setCaptionControlsEnabled(bool enabled);
    bool askRemovePicture();
    QSize customImageSize(bool *exists) const;

    SlotEditorInput m_input;
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_left = nullptr;
    QLineEdit *m_top = nullptr;
    QLineEdit *m_third = nullptr;
    QLineEdit *m_fourth = nullptr;
    QLabel *m_thirdLabel = nullptr;
    QLabel *m_fourthLabel = nullptr;
    QComboBox *m_target = nullptr;
    QPushButton *m_browse = nullptr;
    QCheckBox *m_lock = nullptr;
    QCheckBox *m_disable = nullptr;
    QCheckBox *m_hasCaption = nullptr;
    QComboBox *m_caption = nullptr;
    QCheckBox *m_large = nullptr;
    QCheckBox *m_small = nullptr;
    QCheckBox *m_custom = nullptr;
    QPushButton *m_swatch = nullptr;
    QLineEdit *m_red = nullptr;
    QLineEdit *m_green = nullptr;
    QLineEdit *m_blue = nullptr;
    QLineEdit *m_fontHeight = nullptr;
    QLineEdit *m_fontWidth = nullptr;
    QComboBox *m_weight = nullptr;
    QCheckBox *m_alignRight = nullptr;
    QCheckBox *m_alignCenter = nullptr;
    PreviewFrame *m_preview = nullptr;
};

} // namespace kyr
