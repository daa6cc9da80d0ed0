// kyr-icon-sheet OUT.png: every built-in icon at 16, 32 and 64 pixels on light and dark ground, to look at
// the artwork in one picture.
#include "library/icons/BuiltinIcons.h"

#include <QGuiApplication>
#include <QPainter>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Exactly one argument, the output file, is required; with any other count the program exits
    // with 2 and draws nothing.
    if (app.arguments().size() != 2)
        return 2;
    QList<int> icons;
    // Ids 100 to 1299 are scanned, and only those that have a built-in icon get a place on the
    // sheet.
    for (int id = 100; id < 1300; ++id) {
        if (kyr::hasBuiltinIcon(id))
            icons << id;
    }
    const int cell = 72;
    // Icons go two to a row and each takes three cells, so the sheet is six cells wide and at
    // least tall enough for (icons + 1) / 2 rows.
    QImage sheet(cell * 6, cell * int(icons.size() + 1) / 2, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(236, 238, 242));
    QPainter p(&sheet);
    for (qsizetype i = 0; i < icons.size(); ++i) {
        // Even indexes fill the left half and odd indexes the right half; index 5 lands at x 216
        // in row 2.
        const int x = int(i % 2) * cell * 3;
        const int y = int(i / 2) * cell;
        // The third cell of each half gets the dark ground, and the 64-pixel icon is drawn once
        // more on it.
        p.fillRect(x + cell * 2, y, cell, cell, QColor(40, 44, 52));
        p.drawImage(x + 4, y + 4, kyr::builtinIcon(icons[i], 16));
        p.drawImage(x + 24, y + 4, kyr::builtinIcon(icons[i], 32));
        p.drawImage(x + cell, y + 4, kyr::builtinIcon(icons[i], 64));
        p.drawImage(x + cell * 2 + 4, y + 4, kyr::builtinIcon(icons[i], 64));
        p.drawText(x + 4, y + cell - 6, QString::number(icons[i]));
    }
    p.end();
    return sheet.save(app.arguments().at(1)) ? 0 : 1;
}
