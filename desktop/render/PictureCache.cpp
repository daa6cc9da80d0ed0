#include "desktop/render/PictureCache.h"

#include "desktop/render/PictureStore.h"
#include "library/PictureLoader.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace kyr {

namespace {

// Pictures beyond this many bytes are dropped when they were not used in the current pass.
constexpr qint64 MaxCachedBytes = qint64(96) * 1024 * 1024;

// The names of the files in a folder (links to files among them), in no order. One pass over its entries;
// only those whose kind the listing does not tell are asked about.
QSet<QString> fileNames(const QString &folder)
{
    QSet<QString> names;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(QFile::encodeName(folder).constData()), closedir);
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir.get())) {
        bool file = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat status
            {};
            file = fstatat(dirfd(dir.get()), entry->d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
        }
        if (file)
            names.insert(QFile::decodeName(entry->d_name));
    }
    return names;
}

QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace

PictureCache::PictureCache(FolderWatch *watch, QSize maxSize) : m_watch(watch), m_maxSize(maxSize) {}

void PictureCache::setMaxSize(QSize maxSize)
{
    if (maxSize == m_maxSize)
        return;
    m_maxSize = maxSize;
    m_pictures.clear();
    m_bytes = 0;
}

void PictureCache::beginPass()
{
    ++m_pass;
    trim();
}

void PictureCache::clear()
{
    m_folders.clear();
    m_pictures.clear();
    m_bytes = 0;
}

PictureCache::Folder &PictureCache::folder(const QString &path)
{
    Folder &entry = m_folders[path];
    if (entry.pass == m_pass)
        return entry;
    entry.pass = m_pass;
    // The watch is asked before the folder is looked at, so that no change after the look goes unseen.
    const quint64 generation = m_watch ? m_watch->generation(path) : 0;
    if (generation != 0 && generation == entry.generation)
        return entry;
    entry.generation = generation;
    const FileStamp stamp = FileStamp::of(path);
    if (stamp == entry.stamp)
        return entry;
    entry.stamp = stamp;
    entry.names = fileNames(path);
    entry.byFoldedName.clear();
    entry.folded = false;
    return entry;
}

QString PictureCache::find(const QString &folderPath, const QString &fileName)
{
    if (folderPath.isEmpty() || fileName.isEmpty())
        return {};
    Folder &entry = folder(folderPath);
    if (entry.names.contains(fileName))
        return joined(folderPath, fileName);
    if (!entry.folded) {
        QStringList names = entry.names.values();
        std::sort(names.begin(), names.end());
        for (const QString &name : std::as_const(names)) {
            const QString folded = name.toCaseFolded();
            if (!entry.byFoldedName.contains(folded))
                entry.byFoldedName.insert(folded, name);
        }
        entry.folded = true;
    }
    const auto folded = entry.byFoldedName.constFind(fileName.toCaseFolded());
    return folded == entry.byFoldedName.constEnd() ? QString() : joined(folderPath, *folded);
}

PictureCache::Picture *PictureCache::lookUp(const QString &folderPath, const QString &fileName, QString &path,
                                            bool &decode)
{
    decode = false;
    path = find(folderPath, fileName);
    if (path.isEmpty())
        return nullptr;
    Picture &entry = m_pictures[path];
    if (entry.pass == m_pass)
        return &entry;
    entry.pass = m_pass;
    const quint64 generation = m_watch ? m_watch->generation(folderPath) : 0;
    if (generation != 0 && generation == entry.generation)
        return &entry;
    entry.generation = generation;
    // A picture not loaded yet is stamped as it is read; the store, when there is one, needs the stamp now.
    if (!m_store && !entry.stamp.exists()) {
        decode = true;
        return &entry;
    }
    const qint64 stampedAt = wallClockNs();
    const FileStamp stamp = FileStamp::of(path);
    if (stamp == entry.stamp)
        return &entry;
    entry.stamp = stamp;
    entry.stampedAtNs = stampedAt;
    decode = true;
    return &entry;
}

QImage PictureCache::stored(const QString &path, Picture &entry) const
{
    QImage image = m_store ? m_store->find(path, m_maxSize, entry.stamp) : QImage();
    entry.fromStore = !image.isNull();
    return image;
}

void PictureCache::store(Picture &entry, QImage image)
{
    m_bytes -= entry.image.sizeInBytes();
    entry.image = std::move(image);
    m_bytes += entry.image.sizeInBytes();
    if (!entry.fromStore)
        ++m_decodes;
}

PictureCache::Loaded PictureCache::load(const QString &path, QSize maxSize)
{
    Loaded loaded;
    loaded.stampedAtNs = wallClockNs();
    const std::optional<QByteArray> bytes = readWithStamp(path, loaded.stamp, PictureWholeReadBytes);
    if (bytes)
        loaded.image = decodePicture(*bytes, maxSize);
    else if (loaded.stamp.size > PictureWholeReadBytes)
        loaded.image = loadPicture(path, maxSize);
    return loaded;
}

void PictureCache::store(Picture &entry, Loaded loaded)
{
    entry.stamp = loaded.stamp;
    entry.stampedAtNs = loaded.stampedAtNs;
    store(entry, std::move(loaded.image));
}

QImage PictureCache::picture(const QString &folderPath, const QString &fileName)
{
    QString path;
    bool decode = false;
    Picture *entry = lookUp(folderPath, fileName, path, decode);
    if (!entry)
        return {};
    if (decode) {
        if (QImage image = stored(path, *entry); !image.isNull())
            store(*entry, std::move(image));
        else
            store(*entry, load(path, m_maxSize));
    }
    return entry->image;
}

void PictureCache::preload(const QList<std::pair<QString, QString>> &wanted)
{
    QStringList paths;
    for (const auto &[folderPath, fileName] : wanted) {
        QString path;
        bool decode = false;
        Picture *entry = lookUp(folderPath, fileName, path, decode);
        if (!entry || !decode || paths.contains(path))
            continue;
        if (QImage image = stored(path, *entry); !image.isNull())
            store(*entry, std::move(image));
        else
            paths.append(path);
    }
    if (paths.isEmpty())
        return;
    std::vector<Loaded> images(size_t(paths.size()));
    std::atomic<qsizetype> next{0};
    const QSize maxSize = m_maxSize;
    const auto work = [&] {
        for (qsizetype i = next++; i < paths.size(); i = next++)
            images[size_t(i)] = load(paths.at(i), maxSize);
    };
    const int helpers = std::min<int>(int(paths.size()) - 1, int(std::thread::hardware_concurrency()) - 1);
    std::vector<std::future<void>> running;
    for (int i = 0; i < helpers; ++i)
        running.push_back(std::async(std::launch::async, work));
    work();
    for (std::future<void> &helper : running)
        helper.get();
    // Entries are found again: the lookups above may have moved them.
    for (qsizetype i = 0; i < paths.size(); ++i)
        store(m_pictures[paths.at(i)], std::move(images[size_t(i)]));
}

void PictureCache::keepUsed(PictureStore &store) const
{
    for (auto it = m_pictures.cbegin(); it != m_pictures.cend(); ++it) {
        const Picture &entry = it.value();
        if (entry.pass != m_pass || entry.image.isNull())
            continue;
        if (!entry.fromStore || !store.keepStored(it.key(), m_maxSize))
            store.keep(it.key(), m_maxSize, entry.stamp, entry.stampedAtNs, entry.image);
    }
}

void PictureCache::trim()
{
    if (m_bytes <= MaxCachedBytes)
        return;
    // Keep what the last pass drew; the rest is loaded again when a page needs it.
    for (auto it = m_pictures.begin(); it != m_pictures.end();) {
        if (it->pass + 1 < m_pass) {
            m_bytes -= it->image.sizeInBytes();
            it = m_pictures.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace kyr
