#pragma once

#include "desktop/model/SlotTable.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace kyr {

class DesktopModel;

// Where the Menu button sits on the page, to which side its popup opens, and whether it is switched off
// (right and bottom both 0).
struct MenuButtonPlace
{
    SlotEdges edges;
    int opensAbove = 0;
    int alignedRight = 0;

    friend bool operator==(const MenuButtonPlace &, const MenuButtonPlace &) = default;
};

class MenuButtonDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MenuButtonDialog(const MenuButtonPlace &place, QWidget *parent = nullptr);

    MenuButtonPlace place() const;

private:
    void disableClicked();

    QLineEdit *m_left = nullptr;
    QLineEdit *m_top = nullptr;
    QLineEdit *m_right = nullptr;
    QLineEdit *m_bottom = nullptr;
    QCheckBox *m_opensBelow = nullptr;
    QCheckBox *m_opensAbove = nullptr;
    QCheckBox *m_alignLeft = nullptr;
    QCheckBox *m_alignRight = nullptr;
    QCheckBox *m_disable = nullptr;
};

// Opens the position dialog on the current page's Menu button; on OK the page layout is saved through the
// model and true is returned (the desktop redraws).
bool editMenuButton(QWidget *owner, DesktopModel &model);

} // namespace kyr
