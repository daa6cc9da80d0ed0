#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

namespace kyr::utilities {

// The look the small programs share with the shell's other full-screen dialogs: white, a dark blue
// title with a black rule below it, a grey bar of buttons at the bottom. Sizes are those of a 240-pixel
// wide screen, multiplied for wider ones.

// 1 on a 240-pixel wide screen, 2 on a 480-pixel one (at most 3).
int lookScale();

// Where a full-screen dialog lies: below the panels at the top, down to the bottom of the screen.
QRect fullScreenRect();

// White background and the base font for the scale.
void applyLook(QWidget *window, int scale);

// The title strip; the title may run past its box.
QWidget *makeTitleStrip(const QString &title, int scale, QWidget *parent);

// The button bar: the first buttons at the left, the last ones at the right.
QWidget *makeButtonBar(const QList<QPushButton *> &left, const QList<QPushButton *> &right, int scale,
                       QWidget *parent);

} // namespace kyr::utilities
