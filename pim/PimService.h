#pragma once

#include "pim/PimItems.h"
#include "pim/PimStore.h"
#include "pim/Queries.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

namespace kyr::pim {

// Numbers the items the panels show. An id keeps naming the same item for the table's lifetime, so that
// a row captured before a reload still acts on its own item; ids are never reused.
class IdTable
{
public:
    int32_t idFor(const ItemKey &key);
    std::optional<ItemKey> keyFor(int32_t id) const;

private:
    static constexpr int MaxEntries = 1 << 20;
    QHash<QString, int32_t> m_ids; // by key text
    QHash<int32_t, ItemKey> m_keys;
    int32_t m_next = 0;
};

// The library's state between calls: the store's parsed files and the id tables. Reads the store paths
// of the data root at each query.
class PimService
{
public:
    explicit PimService(QString dataRoot);

    // Results with ids; nothing when the store cannot be read.
    struct IdRow
    {
        QString text;
        int32_t id = -1;
    };
    struct Tasks
    {
        std::vector<IdRow> rows;
        int total = 0;
        int overdue = 0;
    };
    struct Appointments
    {
        std::vector<IdRow> rows;
        int todayCount = 0;
        QDateTime nextRefresh;
    };
    std::optional<Tasks> tasks(const QueryOptions &options);
    std::optional<Appointments> appointments(const QueryOptions &options);

    bool completeTask(int32_t id, const QDateTime &when);
    bool deleteTask(int32_t id);
    bool deleteAppointment(int32_t id);
    QString taskFile(int32_t id) const;
    QString appointmentFile(int32_t id) const;

    QStringList categories();
    QStringList watchPaths() const;

    StorePaths paths() const { return StorePaths::read(m_dataRoot); }

private:
    bool insideFolderSource(const QString &file, const QString &source) const;

    QString m_dataRoot;
    PimStore m_store;
    IdTable m_taskIds;
    IdTable m_appointmentIds;
};

} // namespace kyr::pim
