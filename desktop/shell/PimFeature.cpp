/*
 * Feeds the desktop's calendar and tasks panels from a library loaded from the program folder,
 * whose C functions fill fixed buffers with records, counts, paths and categories. Queries run
 * lazily: panelReady() asks the library only when a panel's loaded flag is clear, and forget(), a
 * filter change or a store change clears those flags. A file watcher on the store's paths starts a
 * settle timer whose end calls storeChanged(), which requests a full refresh. The next appointment
 * refresh time is kept, so the periodic tick wakes shortly before it and tick() queries again.
 */
#include "desktop/shell/PimFeature.h"

#include "desktop/shell/DesktopTargets.h"

#include "common/OleDate.h"
#include "common/protocol/DesktopProtocol.h"
#include "desktop/shell/Desktop.h"
#include "desktop/shell/DesktopLog.h"
#include "library/Language.h"
#include "library/PictureLoader.h"
#include "platform/Clock.h"
#include "platform/Folders.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace kyr {

namespace {

// Each change restarts this single-shot timer, so a burst of writes to the store leads to one
// storeChanged.
constexpr int StoreSettleMs = 500;
// Buffer size, in UTF-16 units, for the watch path list and for an item's file path.
constexpr int WatchPathUnits = 8192;
constexpr int32_t CategoryListUnits = 4096;
// The category buffer grows fourfold from 4096 units: 4096, 16384, 65536, then 262144, the last
// try.
constexpr int32_t MaxCategoryListUnits = CategoryListUnits * 64;

// The pim settings' "private items" (0 hides them, -1 shows them) as the query's sensitivity.
int32_t sensitivityOf(const PimSettings &pim)
{
    return pim.privateItems == 0 ? 0 : -1;
}

std::optional<std::u16string> filterOf(const panels::PanelState &state)
{
    const std::optional<QString> category = state.categoryFilter();
    // Without a category filter the library is passed a null pointer.
    if (!category)
        return std::nullopt;
    return category->toStdU16String();
}

} // namespace

PimFeature::PimFeature()
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(StoreSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &PimFeature::storeChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_settle, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
    m_refreshWake.setSingleShot(true);
    connect(&m_refreshWake, &QTimer::timeout, this, [this] {
        if (m_desktop)
            m_desktop->tick().wake();
    });
}

bool PimFeature::needsTick() const
{
    // True from one period before the next appointment refresh, and after it, so the tick keeps
    // running to catch it.
    return m_refreshAt && now().msecsTo(*m_refreshAt) <= PeriodicTick::PeriodMs;
}

PimFeature::~PimFeature() = default;

panels::PanelState &PimFeature::stateOf(Panel panel) const
{
    const bool calendar = panel == Panel::Calendar;
    // States are made on first use with the language's all-categories text; any panel but Calendar
    // uses the tasks state.
    std::optional<panels::PanelState> &state = calendar ? m_calendar : m_tasks;
    if (!state)
        state.emplace(calendar ? panels::PanelKind::Calendar : panels::PanelKind::Tasks,
                      languageText(panels::AllCategoriesText));
    return *state;
}

bool PimFeature::loadLibrary()
{
    // The load is tried only once: later calls report whether the two queries are there, without
    // trying again.
    if (std::exchange(m_triedLibrary, true))
        return m_getTasks && m_getAppointments;
    // Only the program folder's own library, by its whole path.
    m_library.setFileName(programFolder() + QStringLiteral("libpim.so"));
    if (!m_library.load()) {
        qCInfo(lcDesktop, "no calendar and tasks: %s", qPrintable(m_library.errorString()));
        return false;
    }
    // The tasks and appointments functions are needed; the watch path and category functions are
    // checked where they are used.
    m_getTasks = reinterpret_cast<TasksQuery>(m_library.resolve("KYR_GetTasks"));
    m_getAppointments = reinterpret_cast<AppointmentsQuery>(m_library.resolve("KYR_GetAppointments"));
    m_watchPaths = reinterpret_cast<TextList>(m_library.resolve("KYR_GetStoreWatchPaths"));
    m_getCategories = reinterpret_cast<TextList>(m_library.resolve("KYR_GetCategories"));
    watchStore();
    return m_getTasks && m_getAppointments;
}

void PimFeature::watchStore()
{
    if (!m_watchPaths)
        return;
    std::array<char16_t, WatchPathUnits> buffer{};
    // A negative result leaves the current watch as it is.
    if (m_watchPaths(buffer.data(), int32_t(buffer.size())) < 0)
        return;
    const QStringList paths = QString::fromUtf16(buffer.data()).split(u'\n', Qt::SkipEmptyParts);
    // Old paths go before the new list is added, so a path the store no longer lists stops being
    // watched.
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    for (const QString &path : paths) {
        // Paths that do not exist are skipped.
        if (QFileInfo::exists(path))
            m_watcher.addPath(path);
    }
}

void PimFeature::queryTasks()
{
    // Marked loaded before querying, so a missing library or a failed query is not tried again
    // until forget() or a filter change.
    m_tasksLoaded = true;
    if (!m_desktop || !loadLibrary())
        return;
    const PimSettings &pim = m_desktop->settings().pim;
    std::array<KYR_TaskRecord, panels::MaxPanelRows> records{};
    int32_t shown = 0, total = 0, overdue = 0;
    const std::optional<std::u16string> category = filterOf(stateOf(Panel::Tasks));
    // On failure the panel keeps its previous rows.
    if (!m_getTasks(records.data(), int32_t(records.size()), &shown, &total, pim.tasksDaysAhead,
                    pim.dateOrder, &overdue, category ? category->c_str() : nullptr, sensitivityOf(pim)))
        return;
    stateOf(Panel::Tasks).setRows(panels::rowsFromRecords(records.data(), shown));
    // The reported counts describe the unfiltered list, so a filtered query leaves them as they
    // were.
    if (!category) {
        m_taskCount = total;
        m_overdueCount = overdue;
    }
}

void PimFeature::queryAppointments()
{
    m_appointmentsLoaded = true;
    // Cleared first, so a failed query leaves no refresh waiting.
    m_refreshAt.reset();
    if (!m_desktop || !loadLibrary())
        return;
    const PimSettings &pim = m_desktop->settings().pim;
    std::array<KYR_AppointmentRecord, panels::MaxPanelRows> records{};
    int32_t shown = 0, today = 0;
    double nextRefresh = 0;
    const std::optional<std::u16string> category = filterOf(stateOf(Panel::Calendar));
    if (!m_getAppointments(records.data(), int32_t(records.size()), &shown, &today, &nextRefresh,
                           pim.calendarDaysAhead, pim.dateOrder, category ? category->c_str() : nullptr,
                           sensitivityOf(pim)))
        return;
    stateOf(Panel::Calendar).setRows(panels::rowsFromRecords(records.data(), shown));
    if (!category)
        m_appointmentCount = today;
    // The library gives the refresh time as an OLE date; when it converts to nothing, no wake is
    // set.
    m_refreshAt = fromOleDate(nextRefresh);
    if (m_refreshAt) {
        // Wakes the tick one period ahead: a refresh 60 s away wakes it in 57000 ms, and one
        // nearer than a period wakes it at once.
        const qint64 wakeIn = now().msecsTo(*m_refreshAt) - PeriodicTick::PeriodMs;
        m_refreshWake.start(int(std::clamp<qint64>(wakeIn, 0, std::numeric_limits<int>::max())));
    }
}

bool PimFeature::tick()
{
    // Returns false in every case; the new appointments reach the screen through the full refresh
    // it requests.
    if (!m_refreshAt || now() < *m_refreshAt)
        return false;
    queryAppointments();
    m_desktop->requestFullRefresh();
    return false;
}

void PimFeature::storeChanged()
{
    watchStore(); // a file written by replacing it is a new file to watch
    // Both panels are queried again at their next panelReady.
    forget();
    if (m_desktop)
        m_desktop->requestFullRefresh();
}

bool PimFeature::panelAction(Panel panel, PanelAction action, int32_t id)
{
    using ItemAction = int32_t (*)(int32_t);
    using ItemFile = int32_t (*)(int32_t, char16_t *, int32_t);
    // The placeholder row stands for no item and has nothing to act on.
    if (id == panels::PlaceholderId || !loadLibrary())
        return false;
    const bool tasks = panel == Panel::Tasks;
    if (action == PanelAction::Display) {
        const auto file = reinterpret_cast<ItemFile>(
            m_library.resolve(tasks ? "KYR_GetTaskFile" : "KYR_GetAppointmentFile"));
        std::array<char16_t, WatchPathUnits> path{};
        // The library reports success as 1, and the path it writes is opened like any other
        // target.
        if (!file || file(id, path.data(), int32_t(path.size())) != 1 || !m_desktop || !m_desktop->targets())
            return false;
        return m_desktop->targets()->opener().openPath(QString::fromUtf16(path.data()));
    }
    // The calendar has no complete function, so Complete on it returns false.
    const char *name = action == PanelAction::Complete ? (tasks ? "KYR_CompleteTask" : nullptr)
                                                       : (tasks ? "KYR_DeleteTask" : "KYR_DeleteAppointment");
    const auto act = name ? reinterpret_cast<ItemAction>(m_library.resolve(name)) : nullptr;
    const bool done = act && act(id) == 1;
    // A change made here is taken at once, without waiting for the watcher and its settle timer.
    if (done)
        storeChanged();
    return done;
}

std::optional<QStringList> PimFeature::panelCategories(Panel panel)
{
    (void)panel; // the calendar and the tasks share one list
    if (!loadLibrary() || !m_getCategories)
        return std::nullopt;
    // The list is asked again with a larger buffer while it does not fit.
    for (int32_t units = CategoryListUnits; units <= MaxCategoryListUnits; units *= 4) {
        std::vector<char16_t> buffer(std::size_t(units), u'\0');
        // A negative result means the list did not fit; the next round tries a buffer four times
        // larger.
        if (m_getCategories(buffer.data(), units) >= 0)
            return QString::fromUtf16(buffer.data()).split(u'\n', Qt::SkipEmptyParts);
    }
    qCWarning(lcDesktop, "the store's categories do not fit %d characters", MaxCategoryListUnits);
    return std::nullopt;
}

void PimFeature::panelFilterChanged(Panel panel)
{
    // Only the changed panel is queried again; the other keeps its rows.
    if (panel == Panel::Calendar)
        m_appointmentsLoaded = false;
    else
        m_tasksLoaded = false;
}

void PimFeature::forget()
{
    m_tasksLoaded = false;
    m_appointmentsLoaded = false;
}

bool PimFeature::panelReady(Panel panel)
{
    if (panel == Panel::Calendar && !m_appointmentsLoaded)
        queryAppointments();
    if (panel == Panel::Tasks && !m_tasksLoaded)
        queryTasks();
    // A panel counts as ready when it has rows to draw after any query it needed.
    return stateOf(panel).hasRows();
}

void PimFeature::drawPanel(QPainter &painter, Panel panel, const QRect &paintRect)
{
    if (!m_desktop)
        return;
    const PageLayout &layout = m_desktop->model().layout();
    const RenderSettings &render = m_desktop->composer().settings();
    // The panel pictures are loaded from the theme folder on the first paint and kept for later
    // ones.
    if (!m_pictures) {
        m_pictures =
            panels::PanelPictures::load(render.themeFolder, render.extension,
                                        [](const QString &path) { return loadPicture(path, QSize()); });
    }
    QFont font(render.defaultFace.isEmpty() ? QFont().family() : render.defaultFace);
    font.setPixelSize(render.defaultFontPixels);
    // The calendar's or the tasks' style from the page layout, with the page and system text
    // colours and the default font.
    const panels::PanelStyle style =
        panels::PanelStyle::from(panel == Panel::Calendar ? layout.calendar : layout.tasks, layout.textColor,
                                 render.systemTextColor, font);
    panels::drawPanel(painter, stateOf(panel), style, *m_pictures, paintRect);
}

std::optional<qint64> PimFeature::count(quint32 code) const
{
    switch (code) {
    case DesktopGetTasksCount:
        return m_taskCount;
    case DesktopGetAppointmentCount:
        return m_appointmentCount;
    case DesktopGetTasksOverdue:
        return m_overdueCount;
    default:
        // Codes other than the three counts answer nothing.
        return std::nullopt;
    }
}

void PimFeature::release()
{
    // The query pointers lead into the library, so they are cleared before it is unloaded.
    m_getTasks = nullptr;
    m_getAppointments = nullptr;
    m_watchPaths = nullptr;
    if (m_library.isLoaded())
        m_library.unload();
}

} // namespace kyr
