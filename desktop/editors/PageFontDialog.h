#pragma once

#include "desktop/editors/model/PanelSettings.h"

#include <QDialog>

namespace kyr {

class DesktopModel;
class FontColorFields;

// The page's default text colour and font, used by every caption and panel that has none of its own. It
// changes no file itself: fields() is what OK decided.
class PageFontDialog : public QDialog
{
    Q_OBJECT

public:
    PageFontDialog(const paneldialog::PageFontFields &fields, int page, QWidget *parent = nullptr);

    paneldialog::PageFontFields fields() const;

private:
    paneldialog::PageFontFields m_loaded;
    FontColorFields *m_fontColor = nullptr;
};

// Opens the page font dialog on the model's current page. On OK the colour and font are stored in the page
// layout, which is written at once (atomically), and true is returned: the caller redraws. Cancel changes
// nothing and returns false.
bool editPageFont(QWidget *owner, DesktopModel &model);

} // namespace kyr
