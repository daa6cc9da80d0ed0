/*
 * Keeps the desktop's page, layer, layout, slot table and back history, and changes the page's
 * files on disk. switchPage records the position being left, enterPage chooses between clearing
 * the page and cloning the previous one, and loadLayout then reads the new layout; a position
 * change ends in positionChanged, which calls the refresh and taskbar hooks. Operations that
 * rewrite files call dropFileWatch first, and failures go to reportError. While m_pageFolder is
 * empty (before start, or page 1 of an empty theme folder), slot and layout reads and writes
 * refuse to run.
 */
#include "desktop/model/DesktopModel.h"

#include "common/Paths.h"
#include "desktop/model/LayerRules.h"
#include "desktop/model/PageTargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace kyr {

namespace {

bool layoutExists(const QString &path)
{
    // Only a regular file that also opens for reading counts as a layout; a folder or an
    // unreadable file is treated as missing.
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
}

// Replaces destination with a copy of source; links are not followed.
void copyOver(const QString &source, const QString &destination)
{
    if (QFileInfo(source).isSymLink())
        return;
    // QFile::copy does not overwrite an existing file, so the destination is removed first.
    QFile::remove(destination);
    QFile::copy(source, destination);
}

} // namespace

DesktopModel::DesktopModel(DesktopModelHooks hooks)
    : m_hooks(std::move(hooks)), m_mover(std::make_unique<SlotFileMover>())
{}

DesktopModel::~DesktopModel() = default;

void DesktopModel::setFileMover(std::unique_ptr<SlotFileMover> mover)
{
    // A null mover falls back to the default, so m_mover is never null when swapSlots and
    // renumberSlots use it.
    m_mover = mover ? std::move(mover) : std::make_unique<SlotFileMover>();
}

void DesktopModel::start(const QString &themeFolder)
{
    m_themeFolder = themeFolder;
    m_page = 1;
    m_layer = 0;
    m_previous = {};
    // The history restarts with the start position as its only entry, which takeBack never hands
    // out.
    m_history.clear();
    m_history.push({m_page, m_layer});
    // clearPage empties m_pageFolder; it is set again right after, so loadLayout reads page 1's
    // layout.
    clearPage();
    m_pageFolder = pageFolderPath(m_themeFolder, 1);
    loadLayout();
}

bool DesktopModel::switchPage(int page, int layer, SwitchMode mode)
{
    if (!isPageNumber(page) || !isLayerNumber(layer))
        return false;
    const PagePosition previous{m_page, m_layer};
    m_previous = previous;
    // A Back switch must not push, or the position just left would be recorded again and goBack
    // would bounce between the same two positions.
    if (mode != SwitchMode::Back)
        m_history.push(previous);
    m_page = page;
    m_layer = layer;
    enterPage(page, previous, mode);
    positionChanged();
    return true;
}

void DesktopModel::enterPage(int page, const PagePosition &previous, SwitchMode mode)
{
    const QString layoutFile = pageLayoutPath(m_themeFolder, page);
    // Page 1 is never cloned, and an existing layout is simply loaded unless the mode is Clone.
    // Otherwise the user is asked; without an askClone hook, or on No, the page starts empty.
    // Going from page 3 to a page 7 with no layout and answering Yes copies page 3's files into
    // page 7.
    if (page == 1 || (layoutExists(layoutFile) && mode != SwitchMode::Clone)) {
        clearPage();
    } else if (m_hooks.askClone && m_hooks.askClone()) {
        // The current page's slots stay in the table: the clone holds the same ones. A page cloned onto
        // itself keeps what it has.
        if (previous.page != page) {
            if (m_hooks.dropFileWatch)
                m_hooks.dropFileWatch();
            // The old layout file goes even when cloneInto declines to copy; loadLayout then finds
            // no file and the kept table stays as it is.
            QFile::remove(layoutFile);
            cloneInto(previous.page, page);
        }
    } else {
        clearPage();
    }
    m_pageFolder = pageFolderPath(m_themeFolder, page);
    // A new page's folder is created here so that later slot and layout writes have somewhere to
    // go.
    QDir().mkpath(m_pageFolder);
    loadLayout();
}

void DesktopModel::cloneInto(int sourcePage, int destinationPage)
{
    // Only a page folder below the theme folder is ever emptied, never the theme folder itself.
    if (m_themeFolder.isEmpty() || !QDir::isAbsolutePath(m_themeFolder) || destinationPage == 1 ||
        !isPageNumber(destinationPage) || !isPageNumber(sourcePage) || sourcePage == destinationPage)
        return;
    const QString source = pageFolderPath(m_themeFolder, sourcePage);
    const QString destination = pageFolderPath(m_themeFolder, destinationPage);
    std::error_code error;
    // The error_code overload never throws; a failed removal is ignored and copying continues into
    // whatever is left.
    std::filesystem::remove_all(QFile::encodeName(destination).toStdString(), error);
    QDir().mkpath(destination);

    // The page's own files: slot files and page pictures. Layout files of other pages that lie in the
    // theme folder stay behind, and so do folders.
    const QFileInfoList entries =
        QDir(source).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (!entry.fileName().contains(QStringLiteral(".pdx")))
            copyOver(entry.filePath(), joinPath(destination, {entry.fileName()}));
    }
    // A folder's layout file lies beside the folder (folder path plus ".pdx"), not inside it, so
    // it is copied on its own: VPage3.pdx onto VPage7.pdx.
    copyOver(layoutPathForFolder(source), layoutPathForFolder(destination));
}

bool DesktopModel::goBack()
{
    const std::optional<PagePosition> back = m_history.takeBack();
    // takeBack has already taken the entry off, and Back mode keeps switchPage from pushing it
    // again, so each successful goBack shortens the history by one.
    return back && switchPage(back->page, back->layer, SwitchMode::Back);
}

bool DesktopModel::setLayer(int layer)
{
    if (!isLayerNumber(layer))
        return false;
    // Asking for the layer already shown succeeds without a refresh.
    if (layer != m_layer) {
        m_layer = layer;
        positionChanged();
    }
    return true;
}

bool DesktopModel::followPageLink(QStringView target, SwitchMode mode)
{
    const std::optional<PageLink> link = parsePageLink(target);
    return link && switchPage(link->page, link->layer, mode);
}

bool DesktopModel::followLayerLink(QStringView target)
{
    const std::optional<int> layer = parseLayerLink(target);
    return layer && setLayer(layerLinkResult(*layer, m_layer));
}

void DesktopModel::positionChanged()
{
    if (m_hooks.fullRefresh)
        m_hooks.fullRefresh();
    if (m_hooks.notifyTaskbar)
        m_hooks.notifyTaskbar();
}

void DesktopModel::clearPage()
{
    m_pageFolder.clear();
    // The layout is reset before the hook runs, so the hook sees the page empty.
    m_layout = PageLayout{};
    if (m_hooks.pageCleared)
        m_hooks.pageCleared();
}

bool DesktopModel::loadLayout()
{
    // Without a page folder the read is skipped; pageLoaded is called either way, so the shell
    // applies its defaults even for a page without a layout.
    const bool found = !m_pageFolder.isEmpty() && readPageLayout(layoutPath(), m_layout);
    if (m_hooks.pageLoaded)
        m_hooks.pageLoaded();
    return found;
}

bool DesktopModel::saveLayout()
{
    if (m_pageFolder.isEmpty())
        return false;
    // The watch is dropped before writing, so the desktop's own write is not taken for an outside
    // change.
    if (m_hooks.dropFileWatch)
        m_hooks.dropFileWatch();
    QString error;
    if (writePageLayout(layoutPath(), m_layout, &error))
        return true;
    report(error);
    return false;
}

std::optional<SlotRecord> DesktopModel::readSlot(int slotNumber) const
{
    if (!SlotTable::isSlotNumber(slotNumber) || m_pageFolder.isEmpty())
        return std::nullopt;
    return readSlotFile(slotFilePath(m_pageFolder, slotNumber));
}

bool DesktopModel::writeSlot(int slotNumber, SlotRecord record, bool locked)
{
    if (!SlotTable::isSlotNumber(slotNumber) || m_pageFolder.isEmpty())
        return false;
    // The attribute is recomputed on every write, replacing whatever the caller put in the record.
    record.attribute = computeTargetAttribute(record.target, locked);
    QString error;
    if (writeSlotFile(slotFilePath(m_pageFolder, slotNumber), record, &error))
        return true;
    report(error);
    return false;
}

bool DesktopModel::renumberSlots()
{
    if (m_pageFolder.isEmpty())
        return false;
    if (m_hooks.dropFileWatch)
        m_hooks.dropFileWatch();
    // The mover renames the files and the table is renumbered in memory; the result is kept for
    // lastRenumber, and the return value comes from the save alone.
    m_lastRenumber = kyr::renumberSlots(m_layout.slotTable, m_pageFolder, *m_mover);
    return saveLayout();
}

bool DesktopModel::swapSlots(int a, int b)
{
    if (!SlotTable::isSlotNumber(a) || !SlotTable::isSlotNumber(b) || a == b || m_pageFolder.isEmpty())
        return false;
    if (m_hooks.dropFileWatch)
        m_hooks.dropFileWatch();
    const QString first = slotFilePath(m_pageFolder, a);
    const QString second = slotFilePath(m_pageFolder, b);
    if (!m_mover->exchange(first, second)) {
        // errno is saved at once, before building the message can change it.
        const int code = errno;
        report(QStringLiteral("%1: %2").arg(first,
                                            QString::fromStdString(std::generic_category().message(code))));
        return false;
    }
    m_layout.slotTable.swap(a, b);
    QString error;
    if (writePageLayout(layoutPath(), m_layout, &error))
        return true;
    // The layout on disk still pairs the old rectangles with the old files: put the files back to match.
    m_layout.slotTable.swap(a, b);
    // The second exchange puts the files back; if it fails too, the report adds that the two
    // slots' files stay exchanged.
    if (!m_mover->exchange(first, second))
        error += QStringLiteral("; the files of slots %1 and %2 stay exchanged").arg(a).arg(b);
    report(error);
    return false;
}

void DesktopModel::report(const QString &errorText) const
{
    if (m_hooks.reportError)
        m_hooks.reportError(errorText);
}

} // namespace kyr
