/*
 * PimService connects the C functions to the store and the queries. Each query reads the store
 * paths from the settings file again, loads items through the PimStore cache and formats rows with
 * queryTasks or queryAppointments. Each row's item key is then numbered in one of two id tables.
 * Complete and delete map an id back to its key and edit that item's file, so an id only works on
 * the same service instance that returned it. Every failure is logged under the store category and
 * reported as false.
 */
#include "pim/PimService.h"

#include "pim/IcsEdit.h"

#include <QFileInfo>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPimStore)

namespace kyr::pim {

namespace {

QString keyText(const ItemKey &key)
{
    // NUL separators keep the fields from running together: file "a" with uid "bc" gives a
    // different text than file "ab" with uid "c".
    return key.file + QChar(0) + key.uid + QChar(0) + QString::number(key.occurrence);
}

} // namespace

int32_t IdTable::idFor(const ItemKey &key)
{
    const QString text = keyText(key);
    if (const auto it = m_ids.constFind(text); it != m_ids.constEnd())
        return *it;
    // Both maps are cleared together so that idFor and keyFor never disagree; m_next is left as it
    // is, so new ids keep counting upward.
    if (m_ids.size() >= MaxEntries) {
        // Forget the old items; the counter runs on, so their ids name nothing rather than another item.
        m_ids.clear();
        m_keys.clear();
    }
    if (m_next == INT32_MAX)
        m_next = 0;
    const int32_t id = m_next++;
    m_ids.insert(text, id);
    m_keys.insert(id, key);
    return id;
}

std::optional<ItemKey> IdTable::keyFor(int32_t id) const
{
    const auto it = m_keys.constFind(id);
    if (it == m_keys.constEnd())
        return std::nullopt;
    return *it;
}

PimService::PimService(QString dataRoot) : m_dataRoot(std::move(dataRoot)) {}

std::optional<PimService::Tasks> PimService::tasks(const QueryOptions &options)
{
    std::vector<TaskItem> items;
    if (!m_store.tasks(paths().tasks, items))
        return std::nullopt;
    const TaskResult result = queryTasks(std::move(items), options);
    Tasks tasks{{}, result.total, result.overdue};
    for (const Row &row : result.rows)
        tasks.rows.push_back({row.text, row.key ? m_taskIds.idFor(*row.key) : -1});
    return tasks;
}

std::optional<PimService::Appointments> PimService::appointments(const QueryOptions &options)
{
    const QString source = paths().calendar;
    bool readable = true;
    // queryAppointments may call the reader twice, once for the window and once to look further
    // ahead when nothing is shown. readable accumulates across calls, so a failure in either call
    // discards the whole result.
    auto read = [&](const QDateTime &from, const QDateTime &to) {
        std::vector<Appointment> items;
        readable = m_store.appointments(source, from, to, items) && readable;
        return items;
    };
    const AppointmentResult result = queryAppointments(read, options);
    if (!readable)
        return std::nullopt;
    Appointments appointments{{}, result.todayCount, result.nextRefresh};
    for (const Row &row : result.rows)
        appointments.rows.push_back({row.text, row.key ? m_appointmentIds.idFor(*row.key) : -1});
    return appointments;
}

// True only when the file sits directly in the source folder, which is the case for a source that
// is a folder of per-item files; the delete functions receive this as a flag.
bool PimService::insideFolderSource(const QString &file, const QString &source) const
{
    const QFileInfo folder(source);
    return folder.isDir() && QFileInfo(file).absolutePath() == folder.absoluteFilePath();
}

bool PimService::completeTask(int32_t id, const QDateTime &when)
{
    const std::optional<ItemKey> key = m_taskIds.keyFor(id);
    QString error;
    if (!key || !pim::completeTask(*key, when, &error)) {
        qCWarning(lcPimStore) << "task" << id << "not completed:" << error;
        return false;
    }
    return true;
}

bool PimService::deleteTask(int32_t id)
{
    const std::optional<ItemKey> key = m_taskIds.keyFor(id);
    QString error;
    if (!key || !pim::deleteTask(*key, insideFolderSource(key->file, paths().tasks), &error)) {
        qCWarning(lcPimStore) << "task" << id << "not deleted:" << error;
        return false;
    }
    return true;
}

bool PimService::deleteAppointment(int32_t id)
{
    const std::optional<ItemKey> key = m_appointmentIds.keyFor(id);
    QString error;
    if (!key || !pim::deleteAppointment(*key, insideFolderSource(key->file, paths().calendar), &error)) {
        qCWarning(lcPimStore) << "appointment" << id << "not deleted:" << error;
        return false;
    }
    return true;
}

QString PimService::taskFile(int32_t id) const
{
    const std::optional<ItemKey> key = m_taskIds.keyFor(id);
    return key ? key->file : QString();
}

QString PimService::appointmentFile(int32_t id) const
{
    const std::optional<ItemKey> key = m_appointmentIds.keyFor(id);
    return key ? key->file : QString();
}

QStringList PimService::categories()
{
    return m_store.categories(paths());
}

QStringList PimService::watchPaths() const
{
    const StorePaths store = paths();
    // When both sources are files in the same folder, that folder would be listed twice;
    // removeDuplicates keeps a single copy.
    QStringList all = PimStore::watchPaths(store.calendar) + PimStore::watchPaths(store.tasks);
    all.removeDuplicates();
    return all;
}

} // namespace kyr::pim
