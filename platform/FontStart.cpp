#include "platform/FontStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>
#include <QTextLayout>

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <ctime>

namespace kyr {

namespace {

std::mutex joining;
std::atomic<FontStart *> running{nullptr};

qint64 wallClockNow()
{
    struct timespec now
    {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Taken while the program is loaded, before main.
const qint64 programStart = wallClockNow();

} // namespace

FontStart::FontStart(Reading reading)
{
    running.store(this);
    if (reading == Reading::AtOnce)
        startWorker();
}

void FontStart::startWorker()
{
    const std::lock_guard<std::mutex> lock(m_state);
    if (m_started || m_waited)
        return;
    m_started = true;
    m_worker = std::thread([this] { work(); });
}

void FontStart::begin()
{
    if (FontStart *start = running.load())
        start->startWorker();
}

qint64 FontStart::programStartNs()
{
    return programStart;
}

FontStart::~FontStart()
{
    running.store(nullptr);
    join();
}

void FontStart::work()
{
    FcInit();
    std::unique_lock<std::mutex> lock(m_state);
    m_changed.wait(lock, [this] { return m_applicationStarted || m_waited; });
    if (!m_applicationStarted)
        return;
    lock.unlock();
    // Qt's font list is shared by all threads, behind its own lock.
    QFontDatabase::families();
}

void FontStart::applicationStarted()
{
    {
        const std::lock_guard<std::mutex> lock(m_state);
        m_applicationStarted = true;
    }
    m_changed.notify_all();
    // The worker now uses the application's font list: it is done before the application object goes,
    // whichever way the program ends.
    qAddPostRoutine(&FontStart::waitUntilReady);
}

void FontStart::join()
{
    const std::lock_guard<std::mutex> lock(joining);
    {
        const std::lock_guard<std::mutex> state(m_state);
        m_waited = true;
    }
    m_changed.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

void FontStart::waitUntilReady()
{
    if (FontStart *start = running.load())
        start->join();
}

namespace {

void addAll(QStringList &paths, FcStrList *list)
{
    if (!list)
        return;
    while (FcChar8 *path = FcStrListNext(list))
        paths.append(QFile::decodeName(reinterpret_cast<const char *>(path)));
    FcStrListDone(list);
}

// Where a user's own configuration and fonts would be read from: folders and files that need not exist.
QStringList userFontPlaces()
{
    const QString home = QDir::homePath();
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = home + QStringLiteral("/.config");
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = home + QStringLiteral("/.local/share");
    return {config + QStringLiteral("/fontconfig"),
            config + QStringLiteral("/fontconfig/fonts.conf"),
            config + QStringLiteral("/fontconfig/conf.d"),
            home + QStringLiteral("/.fonts.conf"),
            home + QStringLiteral("/.fonts.conf.d"),
            home + QStringLiteral("/.fonts"),
            data + QStringLiteral("/fonts")};
}

// The files of a family in a style; every file of the family where none has that style.
QStringList listFilesOf(const QString &family, const QString &style)
{
    QStringList files;
    for (const bool withStyle : {true, false}) {
        if (withStyle && style.isEmpty())
            continue;
        FcPattern *pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
        if (withStyle)
            FcPatternAddString(pattern, FC_STYLE,
                               reinterpret_cast<const FcChar8 *>(style.toUtf8().constData()));
        FcObjectSet *objects = FcObjectSetBuild(FC_FILE, nullptr);
        FcFontSet *fonts = FcFontList(nullptr, pattern, objects);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        if (fonts) {
            for (int i = 0; i < fonts->nfont; ++i) {
                FcChar8 *file = nullptr;
                if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file)
                    files.append(QFile::decodeName(reinterpret_cast<const char *>(file)));
            }
            FcFontSetDestroy(fonts);
        }
        if (!files.isEmpty())
            break;
    }
    return files;
}

// Listing a family's files takes a pass over every font; the answers are kept while the program runs, as
// the configuration is read only once.
QStringList filesOf(const QString &family, const QString &style)
{
    static std::mutex listing;
    static QHash<QPair<QString, QString>, QStringList> known;
    const std::lock_guard<std::mutex> lock(listing);
    const QPair<QString, QString> face(family, style);
    auto found = known.constFind(face);
    if (found == known.constEnd())
        found = known.insert(face, listFilesOf(family, style));
    return *found;
}

} // namespace

QStringList FontStart::configurationPaths()
{
    waitUntilReady();
    QStringList paths;
    FcConfig *config = FcConfigGetCurrent();
    if (!config)
        return paths;
    addAll(paths, FcConfigGetConfigFiles(config));
    addAll(paths, FcConfigGetConfigDirs(config));
    addAll(paths, FcConfigGetFontDirs(config));
    addAll(paths, FcConfigGetCacheDirs(config));
    paths += userFontPlaces();
    paths.removeDuplicates();
    return paths;
}

QStringList FontStart::fontFiles(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    QStringList files;
    QSet<QPair<QString, QString>> seen;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QPair<QString, QString> face(raw.familyName(), raw.styleName());
        if (face.first.isEmpty() || seen.contains(face))
            continue;
        seen.insert(face);
        files += filesOf(face.first, face.second);
    }
    files.removeDuplicates();
    return files;
}

} // namespace kyr
