#pragma once

#include "pim/pim.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace kyr::panels {

enum class PanelKind
{
    Calendar,
    Tasks
};

// The most rows a panel loads and shows.
inline constexpr int MaxPanelRows = 10;
// A category filter is at most this many characters.
inline constexpr int MaxCategoryChars = 49;
// The id of the message row ("No active tasks" and the like).
inline constexpr int32_t PlaceholderId = -1;

// One loaded row: its text with the marker as its first character, and the item's id.
struct PanelRow
{
    QString text;
    int32_t id = PlaceholderId;
};

// Rows as pim filled them; count is clamped to the array's capacity.
std::vector<PanelRow> rowsFromRecords(const KYR_TaskRecord *records, int count);
std::vector<PanelRow> rowsFromRecords(const KYR_AppointmentRecord *records, int count);

// Where the last drawing put the parts of a panel; taps are resolved against this and nothing else.
struct RowPlace
{
    QRect rect;
    int index = 0; // into the loaded rows
    int32_t id = PlaceholderId;
};
struct PanelGeometry
{
    bool laidOut = false;
    QRect area; // from the panel's top-left over its width to the bottom of its last row
    QRect title;
    std::vector<RowPlace> rows;
    std::optional<QRect> scrollUp;
    std::optional<QRect> scrollDown;
};

// What a point on a panel means.
struct PanelHit
{
    enum class Part
    {
        None,
        Title,
        ScrollUp,
        ScrollDown,
        Row
    };
    Part part = Part::None;
    int index = -1;
    int32_t id = PlaceholderId; // the item captured under the point: act on this, not on the row number
    bool completes = false;     // a task row tapped near its left edge: tick the task complete
};

// One panel's state between paints: its loaded rows, the category filter, the scroll position and where
// it was last drawn.
class PanelState
{
public:
    PanelState(PanelKind kind, QString allCategoriesText);

    PanelKind kind() const { return m_kind; }
    const std::vector<PanelRow> &rows() const { return m_rows; }
    bool hasRows() const { return !m_rows.empty(); }
    bool showsPlaceholder() const { return !m_rows.empty() && m_rows.front().id == PlaceholderId; }
    int firstVisible() const { return m_first; }

    // New rows from a query: the panel must be drawn again before a point on it means anything.
    void setRows(std::vector<PanelRow> rows);

    // The category filter as shown in the title, and as pim takes it: nothing for all categories.
    const QString &category() const { return m_category; }
    std::optional<QString> categoryFilter() const;
    // Makes text the filter; false (and nothing changes) when it is the filter already: no reload then.
    bool setCategory(const QString &text);

    // The rows a drawing with visibleRows rows shows, from firstVisible(); resets the scroll position when
    // every row fits.
    int rowsShown(int visibleRows);
    // One row on or back; false when the panel cannot scroll that way.
    bool scrollDown(int visibleRows);
    bool scrollUp();

    const PanelGeometry &geometry() const { return m_geometry; }
    void setGeometry(PanelGeometry geometry) { m_geometry = std::move(geometry); }

    PanelHit hitTest(QPoint point) const;

private:
    PanelKind m_kind;
    QString m_allCategories;
    QString m_category;
    std::vector<PanelRow> m_rows;
    int m_first = 0;
    PanelGeometry m_geometry;
};

// The category popup: "all categories" (language text 74) as 59999, then the store's categories from 60000
// on.
inline constexpr int AllCategoriesText = 74;
inline constexpr int AllCategoriesCommand = 59999;
inline constexpr int FirstCategoryCommand = 60000;
struct CategoryEntry
{
    int command = 0;
    QString text;
};
std::vector<CategoryEntry> categoryMenu(const QString &allCategoriesText, const QStringList &categories);
// The text of a chosen command, cut to a filter's length; nothing for a command not in the menu.
std::optional<QString> categoryForCommand(const std::vector<CategoryEntry> &menu, int command);

} // namespace kyr::panels
