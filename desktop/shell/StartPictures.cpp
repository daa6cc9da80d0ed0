#include "desktop/shell/StartPictures.h"

#include "desktop/render/DesktopComposer.h"
#include "desktop/render/PictureCache.h"
#include "desktop/render/PictureStore.h"
#include "desktop/shell/DesktopLog.h"
#include "library/PictureLoader.h"
#include "platform/Folders.h"
#include "platform/FontStart.h"

#include <QTimer>

#include <malloc.h>

namespace kyr {

namespace {

// Only reads: it runs beside the rest of the start.
DesktopImage readImage(const PictureStore *store, const QString &path, QSize size)
{
    DesktopImage image;
    image.path = path;
    image.stampedAtNs = wallClockNs();
    image.stamp = FileStamp::of(path);
    if (store) {
        // Read from the store file in place: the desktop image is read whole once for the first frame and
        // then only in parts, where a slot is drawn again (see Desktop::load()).
        image.picture = store->findMapped(path, size, image.stamp);
        image.stored = !image.picture.isNull();
    }
    if (!image.stored)
        image.picture = DesktopComposer::opaqueBackground(loadPicture(path, size));
    return image;
}

} // namespace

QString startPicturesFile()
{
    const QString folder = cacheFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("desktop-start.pictures");
}

StartPictures::StartPictures(QObject *parent) : QObject(parent) {}

StartPictures::~StartPictures()
{
    if (m_saving.valid())
        m_saving.wait();
}

void StartPictures::open()
{
    if (m_path.isEmpty())
        return;
    m_store = std::make_unique<PictureStore>(m_path);
    // The icons the last start kept are checked against the icon theme's files beside the rest of the start.
    m_store->checkDependenciesAhead();
}

std::future<DesktopImage> StartPictures::readDesktopImage(const QString &path, QSize size) const
{
    return std::async(std::launch::async,
                      [store = m_store.get(), path, size] { return readImage(store, path, size); });
}

void StartPictures::keepDesktopImage(const DesktopImage &image, QSize size)
{
    if (m_store && !(image.stored && m_store->keepStored(image.path, size)))
        m_store->keep(image.path, size, image.stamp, image.stampedAtNs, image.picture);
}

void StartPictures::rememberUsed(PictureCache &cache)
{
    cache.setStore(nullptr);
    if (!m_store)
        return;
    cache.keepUsed(*m_store);
    QTimer::singleShot(SaveDelayMs, this, &StartPictures::save);
}

bool StartPictures::holdsCaptions() const
{
    return m_store && m_store->holdsCaptionFonts();
}

void StartPictures::drop()
{
    m_store.reset();
}

void StartPictures::save()
{
    if (!m_store)
        return;
    // The configuration is asked for here: the fonts were read for the captions drawn. They count as read
    // after the program started, so that only what was left alone since a while before it is written.
    if (m_captionFonts)
        m_store->setCaptionFonts(FontStart::configurationPaths(), FontStart::programStartNs());
    // Written on a worker: the file is synced to the disk, which can take long on a memory card. The store
    // goes with it, as soon as it is written: the task's state lives as long as m_saving, and with it the
    // file's mapping and the copies of the pictures the cache has since let go.
    m_saving = std::async(std::launch::async, [store = std::move(m_store), path = m_path]() mutable {
        if (!store->save())
            qCWarning(lcDesktop, "the pictures of the first frame could not be kept in %s", qPrintable(path));
        store.reset();
        // The start is over: what it freed (these copies, the readers' and decoders' buffers) goes back to
        // the system, which the allocator would otherwise keep for later.
        malloc_trim(0);
    });
}

} // namespace kyr
