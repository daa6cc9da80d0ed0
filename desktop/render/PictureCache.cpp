#include "desktop/render/PictureCache.h"

#include "desktop/render/PictureStore.h"
#include "desktop/render/PngDecoder.h"
#include "library/PictureLoader.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kyr {

namespace {

// Pictures beyond this many bytes are dropped when they were not used in the current pass.
constexpr qint64 MaxCachedBytes = qint64(96) * 1024 * 1024;
// At most this many threads decode besides the one asking for the pictures.
constexpr int MaxDecodeHelpers = 3;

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

// Decodes pictures on helper threads, which wait for work from their first picture until the cache goes.
// The thread that asks for the pictures takes them in the order it asked for them and decodes itself
// those no helper started; helpers start with the picture asked for last, so that the two rarely wait
// for each other.
class PictureCache::Decoder
{
public:
    Decoder() = default;
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    ~Decoder()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread &helper : m_helpers)
            helper.join();
    }

    // Queues the decoding of path; gives its number for take().
    int add(const QString &path, QSize maxSize)
    {
        startHelpers();
        int number = 0;
        {
            const std::lock_guard lock(m_mutex);
            number = int(m_jobs.size());
            m_jobs.push_back(Job{path, maxSize, {}, false, false});
            m_waiting.push_back(number);
        }
        if (!m_helpers.empty())
            m_wake.notify_one();
        return number;
    }

    // The picture of job number: decoded here when no helper has started on it, else once a helper is done.
    Loaded take(int number)
    {
        std::unique_lock lock(m_mutex);
        Job &job = m_jobs[size_t(number)];
        if (!job.started) {
            job.started = true;
            m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), number));
            lock.unlock();
            return load(job.path, job.maxSize);
        }
        m_done.wait(lock, [&job] { return job.finished; });
        return std::move(job.loaded);
    }

    // Forgets the jobs once every one was taken.
    void reset()
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.clear();
        m_waiting.clear();
    }

private:
    struct Job
    {
        QString path;
        QSize maxSize;
        Loaded loaded;
        bool started = false;
        bool finished = false;
    };

    void startHelpers()
    {
        if (m_started)
            return;
        m_started = true;
        const int helpers = std::clamp(int(std::thread::hardware_concurrency()) - 1, 0, MaxDecodeHelpers);
        for (int i = 0; i < helpers; ++i)
            m_helpers.emplace_back([this] { help(); });
    }

    void help()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_stopping)
                return;
            // The deque keeps the job where it is while more are added.
            Job &job = m_jobs[size_t(m_waiting.back())];
            m_waiting.pop_back();
            job.started = true;
            lock.unlock();
            Loaded loaded = load(job.path, job.maxSize);
            lock.lock();
            job.loaded = std::move(loaded);
            job.finished = true;
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job> m_jobs;
    std::vector<int> m_waiting; // the jobs no thread started, in the order they were added
    std::vector<std::thread> m_helpers;
    bool m_started = false;
    bool m_stopping = false;
};

PictureCache::PictureCache(FolderWatch *watch, QSize maxSize) : m_watch(watch), m_maxSize(maxSize) {}

PictureCache::~PictureCache() = default;

void PictureCache::setMaxSize(QSize maxSize)
{
    if (maxSize == m_maxSize)
        return;
    finishPreloads();
    m_maxSize = maxSize;
    m_pictures.clear();
    m_bytes = 0;
}

void PictureCache::beginPass()
{
    finishPreloads();
    ++m_pass;
    trim();
}

void PictureCache::clear()
{
    finishPreloads();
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
    if (bytes) {
        std::optional<QImage> png = decodePngPicture(*bytes, maxSize);
        loaded.image = png ? std::move(*png) : decodePicture(*bytes, maxSize);
    } else if (loaded.stamp.size > PictureWholeReadBytes)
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
    if (takePreloaded(path, *entry))
        return entry->image;
    if (decode) {
        if (QImage image = stored(path, *entry); !image.isNull())
            store(*entry, std::move(image));
        else
            store(*entry, load(path, m_maxSize));
    }
    return entry->image;
}

bool PictureCache::takePreloaded(const QString &path, Picture &entry)
{
    const auto found = m_preloading.constFind(path);
    if (found == m_preloading.constEnd())
        return false;
    const int number = *found;
    m_preloading.erase(found);
    store(entry, m_decoder->take(number));
    if (m_preloading.isEmpty())
        m_decoder->reset();
    return true;
}

void PictureCache::preload(const QString &folderPath, const QString &fileName)
{
    QString path;
    bool decode = false;
    Picture *entry = lookUp(folderPath, fileName, path, decode);
    if (!entry || !decode || m_preloading.contains(path))
        return;
    if (QImage image = stored(path, *entry); !image.isNull()) {
        store(*entry, std::move(image));
        return;
    }
    if (!m_decoder)
        m_decoder = std::make_unique<Decoder>();
    m_preloading.insert(path, m_decoder->add(path, m_maxSize));
}

void PictureCache::finishPreloads()
{
    if (m_preloading.isEmpty())
        return;
    // Taken in the order they were asked for, the helpers working from the other end.
    std::vector<std::pair<int, QString>> started;
    started.reserve(size_t(m_preloading.size()));
    for (auto it = m_preloading.cbegin(); it != m_preloading.cend(); ++it)
        started.emplace_back(it.value(), it.key());
    std::sort(started.begin(), started.end());
    m_preloading.clear();
    for (const auto &[number, path] : started)
        store(m_pictures[path], m_decoder->take(number));
    m_decoder->reset();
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
