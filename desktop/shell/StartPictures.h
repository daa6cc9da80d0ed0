#pragma once

#include "desktop/render/FileStamp.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <future>
#include <memory>

namespace kyr {

class PictureCache;
class PictureStore;

// The file the desktop program keeps its first frame's pictures in; empty without a cache folder.
QString startPicturesFile();

// The desktop image as read at the start, with what the picture store needs to know of it.
struct DesktopImage
{
    QString path;
    QImage picture; // null when it did not load
    FileStamp stamp;
    qint64 stampedAtNs = 0;
    bool stored = false; // taken from the picture store
};

// The decoded pictures of the desktop's first frame, kept from one start to the next: opened at the start,
// handed what the first frame used, and written a little after it on a worker, never in its way.
class StartPictures : public QObject
{
    Q_OBJECT

public:
    // The pictures of the first frame are saved this long after it, out of its way.
    static constexpr int SaveDelayMs = 1000;

    explicit StartPictures(QObject *parent = nullptr);
    ~StartPictures() override; // waits for a save under way

    // Keeps the pictures in the file storePath (empty: nothing is kept). Call before open().
    void setFile(const QString &storePath) { m_path = storePath; }
    // Reads the store, when there is a file.
    void open();
    PictureStore *store() const { return m_store.get(); }
    // Whether the store holds captions drawn under the font configuration there is now.
    bool holdsCaptions() const;
    // Captions were drawn for the first frame: the save records the font configuration they were drawn
    // under, so that they can be kept.
    void keepCaptionFonts() { m_captionFonts = true; }

    // Reads the desktop image on a worker, from the store when it holds it unchanged, else decoded; the
    // result is opaque, as drawn.
    std::future<DesktopImage> readDesktopImage(const QString &path, QSize size) const;
    // Remembers the desktop image for the next start.
    void keepDesktopImage(const DesktopImage &image, QSize size);

    // Hands the store what the first frame used and schedules the save; the store is then let go.
    void rememberUsed(PictureCache &cache);
    // Forgets everything (the start failed).
    void drop();

private:
    void save();

    QString m_path;
    std::unique_ptr<PictureStore> m_store;
    std::future<void> m_saving;
    bool m_captionFonts = false;
};

} // namespace kyr
