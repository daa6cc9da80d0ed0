#include "desktop/targets/StoredTargetIcons.h"

#include "desktop/render/PictureStore.h"
#include "platform/FileIcons.h"
#include "platform/PlatformPrograms.h"

#include <utility>

namespace kyr {

namespace {

// Icons are told apart from the pictures of the same path by this bit of their variant.
constexpr quint32 IconVariantMark = 0x80000000u;
constexpr quint32 FnvOffset = 2166136261u;
constexpr quint32 FnvPrime = 16777619u;

quint32 fnv(quint32 hash, const QByteArray &bytes)
{
    for (const char byte : bytes)
        hash = (hash ^ quint8(byte)) * FnvPrime;
    return hash;
}

// What the icon depends on besides files: the theme chosen, where themes are searched, and whether the
// target is installed. Hashed the same way by every build, so that a later start finds it.
quint32 iconVariant(const IconSources &sources, bool missing)
{
    quint32 hash = fnv(FnvOffset, sources.theme.toUtf8());
    hash = fnv(hash, '\n' + sources.style.toUtf8());
    hash = fnv(hash, '\n' + sources.searchPaths.join(u'\n').toUtf8());
    hash = fnv(hash, '\n' + sources.fallbackPaths.join(u'\n').toUtf8());
    hash = fnv(hash, missing ? QByteArrayLiteral("\nmissing") : QByteArrayLiteral("\ninstalled"));
    return hash | IconVariantMark;
}

} // namespace

void StoredTargetIcons::setStore(PictureStore *store)
{
    m_store = store;
    // A lister for this store only: its walk of the icon theme is as recent as the store's save.
    m_lister = store ? std::make_shared<IconSourceLister>() : nullptr;
}

QImage StoredTargetIcons::icon(const QString &subject, int size)
{
    // The icon theme is chosen when the first icon is asked for: many pages show none.
    if (!std::exchange(m_themeChosen, true))
        useIconTheme();
    if (!m_store || subject.isEmpty() || size <= 0)
        return draw(subject, size);
    const QSize limit(size, size);
    const qint64 madeAtNs = wallClockNs();
    const FileStamp stamp = FileStamp::of(subject);
    const bool missing = programMissing(subject);
    const quint32 variant = iconVariant(IconSources::current(), missing);
    if (QImage stored = m_store->findDependent(subject, limit, stamp, variant); !stored.isNull()) {
        m_store->keepStored(subject, limit, variant);
        return stored;
    }
    IconSources sources;
    QImage image = fileIconImage(subject, size, sources);
    ++m_drawn;
    // Kept only when nothing it depends on moved while it was drawn.
    if (programMissing(subject) == missing && FileStamp::of(subject) == stamp &&
        iconVariant(sources, missing) == variant) {
        m_store->keepDependent(subject, limit, stamp, madeAtNs, image, variant,
                               [sources, lister = m_lister] { return lister->files(sources); });
    }
    return image;
}

QImage StoredTargetIcons::draw(const QString &subject, int size)
{
    ++m_drawn;
    return fileIconImage(subject, size);
}

} // namespace kyr
