#pragma once

#include "desktop/editors/model/PanelSettings.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTabWidget;

namespace kyr {

class DesktopModel;
class FontColorFields;

// The settings of the calendar or the tasks panel of a page: the number of rows and the place on the first
// tab, font and text colour on the second. With 0 rows the panel is hidden and only the number of rows can
// be changed. It changes no file itself: fields() is what OK decided.
class PanelDialog : public QDialog
{
    Q_OBJECT

public:
    PanelDialog(paneldialog::PanelMode mode, const paneldialog::PanelFields &fields, int page,
                QWidget *parent = nullptr);

    paneldialog::PanelFields fields() const;

private:
    QWidget *buildPlaceTab(int scale);
    void rowsChosen(int rows);

    paneldialog::PanelFields m_loaded;
    QTabWidget *m_tabs = nullptr;
    QComboBox *m_rows = nullptr;
    QLineEdit *m_left = nullptr;
    QLineEdit *m_top = nullptr;
    QLineEdit *m_width = nullptr;
    FontColorFields *m_fontColor = nullptr;
};

// Opens the panel dialog on the panel of the model's current page. On OK the panel's fields are stored in
// the page layout, which is written at once (atomically), and true is returned: the caller forgets where the
// panel was drawn and redraws. Cancel changes nothing and returns false.
bool configurePanel(QWidget *owner, DesktopModel &model, paneldialog::PanelMode mode);

} // namespace kyr
