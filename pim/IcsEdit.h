#pragma once

#include "pim/PimItems.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kyr::pim {

// Changes one item of an iCalendar file in place. Only the lines of the item that changes are touched:
// every other item, property, unknown extension and line end of the file stays byte for byte. The file
// is replaced atomically. A file whose text and libical's reading of it disagree is left alone.

// The text of a file with a task marked complete; nothing when the text cannot be changed safely or holds
// no such task.
std::optional<QByteArray> withTaskCompleted(const QByteArray &text, const QString &uid,
                                            const QDateTime &when);

// Marks a task complete: STATUS:COMPLETED, PERCENT-COMPLETE:100 and COMPLETED at the given time.
[[nodiscard]] bool completeTask(const ItemKey &key, const QDateTime &when, QString *error = nullptr);

// Removes a task with every component of its UID. A file left without items is removed when
// removeEmptyFile is set (one file per item).
[[nodiscard]] bool deleteTask(const ItemKey &key, bool removeEmptyFile, QString *error = nullptr);

// Removes a single appointment; for an occurrence of a recurring one, excludes that occurrence from the
// series (and removes its own component if it has one), keeping the rest of the series.
[[nodiscard]] bool deleteAppointment(const ItemKey &key, bool removeEmptyFile, QString *error = nullptr);

} // namespace kyr::pim
