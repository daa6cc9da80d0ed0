#pragma once

#include "common/config/TaskbarConfig.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;

namespace kyr {

class ColourFields;

// The look of the taskbar's popup menus: four colours, picked one at a time from a list, and the menu font.
class StyleDialog : public QDialog
{
    Q_OBJECT
public:
    explicit StyleDialog(const TaskbarLayout &layout, QWidget *parent = nullptr);

    // The layout with the menu colours and font as edited.
    TaskbarLayout layout() const;

private:
    void showEntry(int entry);

    TaskbarLayout m_layout;
    QComboBox *m_entry;
    std::array<ColourFields *, 4> m_colours{};
    QLineEdit *m_fontHeight;
    QLineEdit *m_fontWidth;
    QComboBox *m_weight;
};

} // namespace kyr
