#pragma once

#include "desktop/render/FileStamp.h"
#include "desktop/render/FolderWatch.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>

#include <memory>
#include <utility>

namespace kyr {

class PictureStore;

// The theme pictures the desktop draws, kept between frames so that a recomposition costs no decoding.
// Nothing stale is ever drawn: within each pass (one recomposition) every folder that is searched and every
// picture that is used is checked against the file system, once, unless the folder watch vouches that
// nothing in its folder changed since the last check; whatever changed on disk is looked up and loaded
// again. Names are found ignoring case when the exact one is missing (theme files come from
// case-insensitive systems).
class PictureCache
{
public:
    // Pictures are reduced to fit maxSize, keeping their aspect ratio; an empty size keeps them whole.
    // Without a watch every use is checked against the file system.
    explicit PictureCache(FolderWatch *watch = nullptr, QSize maxSize = {});
    ~PictureCache();
    PictureCache(const PictureCache &) = delete;
    PictureCache &operator=(const PictureCache &) = delete;

    void setMaxSize(QSize maxSize);
    // Starts a pass: folders and pictures are checked again when next used.
    void beginPass();
    // Forgets everything.
    void clear();

    // The path of fileName in folder, the exact name first, else the first name (in sort order) equal to
    // it ignoring case; empty when the folder holds no such file.
    QString find(const QString &folder, const QString &fileName);
    // The picture fileName in folder, premultiplied ARGB with the transparent colour as alpha; null when it
    // is missing or does not decode.
    QImage picture(const QString &folder, const QString &fileName);
    // Starts decoding the picture on another core when picture() would decode it now, and returns at once;
    // it gives the same picture as picture().
    // picture() takes it when it is asked for, decoding it itself when no other core has started on it
    // yet; the other cores start with the pictures asked for last. Every picture started is taken in by
    // finishPreloads() at the latest, which the next pass and every change of the cache call first.
    void preload(const QString &folder, const QString &fileName);
    // Waits for every picture being decoded (decoding those no other core started) and keeps them.
    void finishPreloads();

    // Pictures are taken from store, when it holds them unchanged, instead of being decoded; null: none.
    void setStore(const PictureStore *store)
    {
        finishPreloads();
        m_store = store;
    }
    // Hands store the pictures used in the current pass, for its next save.
    void keepUsed(PictureStore &store) const;

    // How many pictures were decoded (not taken from the store) since the cache was made (a measure for tests
    // and benchmarks).
    int decodeCount() const { return m_decodes; }

private:
    struct Folder
    {
        FileStamp stamp;
        quint64 pass = 0;
        quint64 generation = 0;
        QSet<QString> names;
        // Case-folded name -> the first such name in sort order; made when a name is first missed.
        QHash<QString, QString> byFoldedName;
        bool folded = false;
    };
    struct Picture
    {
        FileStamp stamp;
        qint64 stampedAtNs = 0; // the wall-clock time the stamp was taken
        quint64 pass = 0;
        quint64 generation = 0;
        QImage image;
        bool fromStore = false;
    };

    // A picture as read and decoded, with the stamp of the bytes decoded.
    struct Loaded
    {
        QImage image;
        FileStamp stamp;
        qint64 stampedAtNs = 0;
    };
    static Loaded load(const QString &path, QSize maxSize);
    void store(Picture &entry, Loaded loaded);
    // Takes in the preloaded picture of path when one was started; false when none was.
    bool takePreloaded(const QString &path, Picture &entry);

    class Decoder;

    Folder &folder(const QString &path);
    // The entry of a picture checked for this pass, and whether its file must be decoded (again). Null
    // when the file is missing.
    Picture *lookUp(const QString &folderPath, const QString &fileName, QString &path, bool &decode);
    // The picture of path from the store when it holds it for entry's stamp; null otherwise.
    QImage stored(const QString &path, Picture &entry) const;
    void store(Picture &entry, QImage image);
    void trim();

    FolderWatch *m_watch = nullptr;
    const PictureStore *m_store = nullptr;
    QSize m_maxSize;
    quint64 m_pass = 1;
    QHash<QString, Folder> m_folders;
    QHash<QString, Picture> m_pictures;
    qint64 m_bytes = 0;
    int m_decodes = 0;
    std::unique_ptr<Decoder> m_decoder;
    // The pictures being decoded by the decoder, by path, as the decoder numbers them.
    QHash<QString, int> m_preloading;
};

} // namespace kyr
