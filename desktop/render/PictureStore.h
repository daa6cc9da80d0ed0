#pragma once

#include "desktop/render/FileStamp.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <optional>
#include <vector>

class QSaveFile;

namespace kyr {

// A file a stored picture was made from besides the one it is kept under, with its stamp when it was made.
struct PictureDependency
{
    QString path;
    FileStamp stamp;
    friend bool operator==(const PictureDependency &, const PictureDependency &) = default;
};

// The wall-clock time (CLOCK_REALTIME) in nanoseconds: the clock the file system stamps files with. Take it
// right before FileStamp::of() when the picture is decoded, and pass it to PictureStore::keep().
qint64 wallClockNs();

// Decoded pictures kept on disk from one start of the desktop to the next, so that a start whose pictures
// did not change copies them instead of decoding them again. A stored picture is given only for the very
// file it was decoded from: the same path, the same size limit and a file stamp equal in every field. A
// picture is stored only when its file had been left alone for a while before it was decoded, as a file
// rewritten twice within one tick of the file system's clock, with the same size, keeps its stamp.
//
// The file is a cache of this machine, never shared, so it is written in native byte order: a header (magic,
// version, byte-order mark, entry count) and then the entries, each a fixed record (stamp, decoding time,
// size limit, geometry and format of the image, length of the path, variant), the path as UTF-8 and the
// pixels, every part padded to 8 bytes.
//
// Besides the picture as decoded, a caller may keep what it made of it (tinted, made opaque, ...), told
// apart by a variant number of its own choosing: 0 is the picture as decoded. The variant must say
// everything the result depends on besides the file, so that a change of those settings misses.
//
// A picture made from several files (an icon the icon theme drew for a target) is kept with the files it
// depends on: it is given only while every one of them still has the stamp it had when it was made. Such
// pictures mostly depend on the same files (the folders of one icon theme), so version 4 of the file lists
// every file once after the entries, each with its stamp and path, and then for each entry that has any its
// index and the indices of its files in that list; each file is stamped once per start, however many
// pictures depend on it. Version 3 listed each entry's files in full; it is still read. Drawn captions may
// follow, in a section of their own (see the caption functions below).
class PictureStore
{
public:
    // At most this many bytes of pixels and this many pictures are written; the rest is decoded again.
    static constexpr qint64 MaxPixelBytes = qint64(64) * 1024 * 1024;
    static constexpr int MaxEntries = 4096;
    // A file whose times are closer than this to its decoding might have changed in the same tick.
    static constexpr qint64 SettledNs = 1000000000;

    // Reads the store file; a missing, short, damaged or foreign file gives an empty store.
    explicit PictureStore(QString filePath);
    ~PictureStore();
    PictureStore(const PictureStore &) = delete;
    PictureStore &operator=(const PictureStore &) = delete;

    // How many pictures the file held.
    int storedCount() const { return int(m_stored.size()); }

    // The stored picture of path as loadPicture(path, maxSize) gave it when it was decoded, provided that
    // stamp (FileStamp::of(path), taken by the caller before it would decode) equals the stored one; null
    // otherwise. The image owns its pixels: it outlives the store.
    QImage find(const QString &path, QSize maxSize, const FileStamp &stamp, quint32 variant = 0) const;
    // Like find(), but the image reads its pixels straight from the store file instead of a copy: the file
    // stays mapped for as long as the image (or a copy of it) lives, also after the store is gone. For a
    // picture that is drawn as it is: the image is read-only, a change copies it first. The store file is
    // only ever replaced whole (a new file renamed over it), which leaves a mapped one alone. Copies where
    // the file could not be mapped.
    QImage findMapped(const QString &path, QSize maxSize, const FileStamp &stamp, quint32 variant = 0) const;
    // Lets go of the memory pages of an image that findMapped() gave, for one that is seldom read again: they
    // stay in the system's file cache (which it can reclaim at need) and come back from the file when read.
    // False, and nothing done, for any other image.
    static bool releasePages(const QImage &image);

    // Remembers a freshly decoded picture for the next save(): stamp as taken before decoding, decodedAtNs
    // the wallClockNs() taken right before the stamp. Null images and formats other than 32-bit RGB are
    // not kept. A later keep of the same path and size replaces an earlier one.
    void keep(const QString &path, QSize maxSize, const FileStamp &stamp, qint64 decodedAtNs, QImage image,
              quint32 variant = 0);
    // Remembers the stored picture that find() gave, with its stored stamp and time; false when the store
    // holds no such picture.
    bool keepStored(const QString &path, QSize maxSize, quint32 variant = 0);

    // Drawn captions, kept beside the pictures so that a start whose captions and fonts did not change draws
    // them without loading a font. A caption is found by a key that says everything its drawing depends on
    // (text, font settings, colours, sizes), and is given only while the font files it was drawn with and
    // the font configuration (its files, the font and cache folders) are as they were when it was drawn.
    struct Caption
    {
        QImage image; // premultiplied ARGB32; null for a caption without ink
        QSize textSize;
        QPoint offset;
    };
    // The stored caption of key, or nothing when there is none or a font it depends on changed.
    std::optional<Caption> findCaption(const QByteArray &key) const;
    // Whether the store holds captions drawn under the font configuration there is now: a start that finds
    // its captions needs no fonts for them.
    bool holdsCaptionFonts() const;
    // Remembers a freshly drawn caption for the next save(), with the font files it was drawn with (stamped
    // now: call it right after drawing).
    void keepCaption(const QByteArray &key, const Caption &caption, const QStringList &fontFiles);
    // Remembers the caption findCaption() gave; false when the store holds no such caption.
    bool keepStoredCaption(const QByteArray &key);
    // The font configuration's files and folders (see FontStart::configurationPaths()), for a save that
    // keeps freshly drawn captions, and a time before the fonts were read: only what was left alone since
    // a while before it is written. Without it only captions taken from the store are written again.
    void setCaptionFonts(const QStringList &configurationPaths, qint64 readAfterNs);
    int storedCaptionCount() const { return int(m_storedCaptions.size()); }

    // Writes the kept pictures in the order they were kept, replacing the file atomically, and leaves out
    // every picture whose file changed since its stamp was taken or had changed too close to its decoding,
    // and those beyond the bounds. When that is exactly what the file held, nothing is written. False when
    // writing failed.
    [[nodiscard]] bool save();

    // Pictures made from several files. findDependent() is find() that also requires every file the
    // picture depends on to be as it was; it stats each of them once for the life of the store (one start).
    // Not for use from two threads at once.
    QImage findDependent(const QString &path, QSize maxSize, const FileStamp &stamp, quint32 variant) const;
    // Like keep(), for a picture whose file may be missing (stamp as FileStamp::of() gave it) and which
    // depends on the files that dependencies names. They are listed when the store is saved, on the saving
    // thread, so the function must only read files; each must have been left alone for SettledNs before
    // decodedAtNs, as the picture's own file, or the picture is not written.
    void keepDependent(const QString &path, QSize maxSize, const FileStamp &stamp, qint64 decodedAtNs,
                       QImage image, quint32 variant, std::function<QStringList()> dependencies);
    // How many stored pictures depend on other files.
    int storedDependentCount() const { return int(m_dependencies.size()); }
    // Stamps the files the stored pictures depend on, on a worker beside the caller, for findDependent()
    // to find them stamped (it waits for the worker). Call once, before the first findDependent().
    void checkDependenciesAhead();

private:
    struct Key
    {
        QString path;
        QSize maxSize;
        quint32 variant = 0;
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.path, key.maxSize.width(), key.maxSize.height(), key.variant);
        }
    };
    // A picture read from the file: its pixels stay in the file's bytes until they are asked for.
    struct Stored
    {
        FileStamp stamp;
        qint64 decodedAtNs = 0;
        int width = 0;
        int height = 0;
        QImage::Format format = QImage::Format_Invalid;
        qsizetype pixelOffset = 0;
    };
    struct Kept
    {
        Key key;
        FileStamp stamp;
        qint64 decodedAtNs = 0;
        QImage image;                   // a fresh picture
        const Stored *stored = nullptr; // or one read from the file (m_stored is fixed once read)
    };
    // A file stored pictures depend on, as the file lists it; its path is decoded only when it is written
    // again.
    struct StoredFile
    {
        QByteArray path; // as the file system names it
        FileStamp stamp;
    };
    // The files a kept picture depends on: a stored picture's as the file listed them, a fresh picture's
    // listed when saving.
    struct KeptDependencies
    {
        std::function<QStringList()> list;
        std::vector<PictureDependency> files;
        const std::vector<quint32> *stored = nullptr; // indices into m_storedFiles
        bool hold = true;
    };

    // A file a caption depends on, with its stamp.
    using Dependency = PictureDependency;
    struct StoredCaption
    {
        Caption caption;        // the pixels copied out of the file
        std::vector<int> files; // indices into m_storedDependencies
    };
    struct KeptCaption
    {
        QByteArray key;
        Caption caption;
        std::vector<Dependency> files;
    };

    bool open();
    bool parse();
    bool parseCaptions(qsizetype offset);
    bool captionFontsUnchanged() const;
    bool dependencyUnchanged(const Dependency &dependency) const;
    std::vector<Dependency> captionConfigurationToWrite() const;
    std::vector<const KeptCaption *> captionsToWrite(const std::vector<Dependency> &configuration) const;
    bool captionsUnchanged(const std::vector<Dependency> &configuration,
                           const std::vector<const KeptCaption *> &captions) const;
    bool writeCaptions(QSaveFile &file, const std::vector<Dependency> &configuration,
                       const std::vector<const KeptCaption *> &captions) const;
    void forgetFile();
    QImage storedImage(const Stored &stored) const;
    QImage mappedImage(const Stored &stored) const;
    std::vector<const Kept *> entriesToWrite() const;
    bool unchanged(const std::vector<const Kept *> &entries) const;
    void put(Kept kept);
    bool dependenciesHold(const Key &key) const;
    bool storedFileHolds(quint32 index) const;
    void listDependencies();
    quint32 addStoredFile(QByteArray path, const FileStamp &stamp, QHash<QByteArray, quint32> &indices);
    bool parseDependencies(qsizetype &offset, const std::vector<Key> &order, bool sharedFiles);
    bool missingOnlyWithDependencies() const;
    bool writeDependencies(QSaveFile &file, const std::vector<const Kept *> &entries) const;

    QString m_filePath;
    QFile m_file;
    const uchar *m_bytes = nullptr;
    qsizetype m_size = 0;
    QByteArray m_read;     // the file's bytes when it could not be mapped
    bool m_intact = false; // the file was missing or read whole without a fault
    QHash<Key, Stored> m_stored;
    std::vector<Kept> m_kept;
    QHash<Key, size_t> m_keptIndex;

    std::vector<Dependency> m_storedDependencies; // every path the stored captions depend on
    std::vector<int> m_storedConfiguration;       // which of them are the font configuration
    QHash<QByteArray, StoredCaption> m_storedCaptions;
    mutable std::optional<bool> m_captionFontsUnchanged;
    mutable QHash<QString, bool> m_checkedFiles;
    std::vector<KeptCaption> m_keptCaptions;
    QHash<QByteArray, size_t> m_keptCaptionIndex;
    QStringList m_captionConfiguration;
    qint64 m_captionFontsReadAfterNs = 0;
    std::vector<StoredFile> m_storedFiles;        // every file stored pictures depend on
    mutable std::vector<qint8> m_storedFileHolds; // per file: unknown (-1), changed (0), as listed (1)
    mutable std::future<std::vector<qint8>> m_checkingFiles; // m_storedFileHolds, worked out on a worker
    QHash<Key, std::vector<quint32>> m_dependencies;         // indices into m_storedFiles
    QHash<Key, KeptDependencies> m_keptDependencies;
};

} // namespace kyr
