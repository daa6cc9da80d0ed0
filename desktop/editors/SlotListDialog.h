/*
 * Declares the slots list dialog. It keeps the desktop model it edits, the hooks that offer or
 * withhold actions, the entries currently listed, and the widgets built for them. hasWritten()
 * lets the caller learn after the dialog closes whether the layout was changed.
 */
#pragma once

#include "desktop/editors/SlotListEntry.h"
#include "desktop/editors/model/SlotList.h"

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;

namespace kyr {

class DesktopModel;
class TitleStrip;

// The slots list (see SlotListEntry.h). Every action rebuilds the list from the model, so an entry always
// names the slot that is there now.
class SlotListDialog : public QDialog
{
    Q_OBJECT

public:
    // The model is kept by reference in m_model, so it must outlive the dialog; the hooks are kept
    // as a member copy.
    SlotListDialog(DesktopModel &model, SlotListHooks hooks, QWidget *parent = nullptr);
    ~SlotListDialog() override;

    // Reports m_written, which starts false.
    bool hasWritten() const { return m_written; }
    // The entries as listed.
    const QList<slotlist::Entry> &entries() const { return m_entries; }

private:
    void build();
    QPushButton *button(int textNumber, const char *fallback, const char *name);
    void rebuild(int selectCode);
    int currentCode() const;
    void selectionChanged();
    void showLayer(int code, int layerValue);
    void edit();
    bool runEditor(int code);
    void disable();
    void setLayer();
    void move(int step);
    void togglePreview();
    void updatePreview();
    void stopPreview();
    void finish();
    void tellError(const QString &text);

    DesktopModel &m_model;
    SlotListHooks m_hooks;
    QList<slotlist::Entry> m_entries;
    // Starts at 1 until something sets another value.
    int m_scale = 1;
    TitleStrip *m_title = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_disable = nullptr;
    QPushButton *m_preview = nullptr;
    QComboBox *m_number = nullptr;
    QComboBox *m_behaviour = nullptr;
    QPushButton *m_set = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    // Starts false.
    bool m_previewShown = false;
    bool m_written = false;
};

} // namespace kyr
