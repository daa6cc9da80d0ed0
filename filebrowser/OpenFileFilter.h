#pragma once

#include <QString>
#include <QStringList>

namespace kyr::filebrowser {

// Qt name filters for an open-file filter text: description and pattern list alternating, items ended
// by '\0' (an empty item ends the list) or separated by '|', patterns separated by ';'.
// "Pictures\0*.bmp;*.png\0\0" gives {"Pictures (*.bmp *.png)"}; "*.*" means every file. A text
// without separators is one Qt filter as it is; an empty text gives no filter.
QStringList qtNameFilters(const QString &filter);

} // namespace kyr::filebrowser
