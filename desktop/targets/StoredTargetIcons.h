#pragma once

#include <QImage>
#include <QString>

#include <memory>

namespace kyr {

class IconSourceLister;
class PictureStore;

// The platform's icons of the desktop's targets, kept in the picture store from one start to the next, so
// that a start whose icons did not change draws them without reading the icon theme. A stored icon is given
// only while everything it was made from is as it was: the target file (a desktop entry's Icon= line is in
// it), whether the target is installed, the icon theme's name and search paths, and every file and folder
// of the theme that could give it another picture (platform/FileIcons.h: iconSourceFiles()).
class StoredTargetIcons
{
public:
    // Icons are taken from store while it is set, and those drawn are kept in it; null: drawn each time.
    void setStore(PictureStore *store);

    // The icon the platform shows for subject at size x size at most; null when there is none.
    QImage icon(const QString &subject, int size);

    // How many icons were drawn rather than taken from the store (a measure for tests).
    int drawnCount() const { return m_drawn; }

private:
    QImage draw(const QString &subject, int size);

    PictureStore *m_store = nullptr;
    // Lists the files of the icons kept in m_store when it is saved, walking the icon theme once for all.
    std::shared_ptr<IconSourceLister> m_lister;
    bool m_themeChosen = false;
    int m_drawn = 0;
};

} // namespace kyr
