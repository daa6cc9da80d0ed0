#pragma once

#include <QString>
#include <QWidget>

class QDialog;

#include "library/widgets/DialogLook.h"

namespace kyr {

// The shell's dialog look, as the file browser draws it: white, a dark blue bold title with a black rule
// under it, and a grey bar of buttons at the bottom. Sizes are those of a 240-pixel-wide screen, scaled.
namespace dialoglook {

int scaleFor(int screenWidth);
// fullScreenRect(), the rectangle a full-screen dialog covers, comes from library/widgets/DialogLook.h.
// White background and the base font for scale.
void applyBase(QWidget *dialog, int scale);
// A grey bar for buttons.
QWidget *makeButtonBar(QWidget *parent, int scale);

} // namespace dialoglook

// The title strip.
class DialogTitle : public QWidget
{
public:
    DialogTitle(const QString &title, int scale, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    int m_scale;
};

} // namespace kyr
