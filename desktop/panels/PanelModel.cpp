/*
 * Turns fixed-size task and appointment records into panel rows, and keeps a panel's scroll
 * position, category and last laid-out geometry for hit testing. setRows caps the rows at
 * MaxPanelRows, pulls m_first back within range and resets the geometry. hitTest then finds
 * nothing until the geometry is laid out again. The category menu puts the all-categories text
 * under AllCategoriesCommand and numbers the other categories from FirstCategoryCommand.
 * categoryForCommand maps a command back to the text, cut the way PanelState stores it.
 */
#include "desktop/panels/PanelModel.h"

namespace kyr::panels {

namespace {

// A tap this close to a task row's left edge ticks the task.
constexpr int CompleteZone = 10;

template <typename Record>
std::vector<PanelRow> rowsOf(const Record *records, int count)
{
    std::vector<PanelRow> rows;
    if (!records)
        return rows;
    const int n = qBound(0, count, MaxPanelRows);
    for (int i = 0; i < n; ++i) {
        // The field's last unit is the terminator, whatever the array held.
        constexpr qsizetype units = qsizetype(sizeof records[i].text / sizeof records[i].text[0]) - 1;
        qsizetype length = 0;
        while (length < units && records[i].text[length])
            ++length;
        rows.push_back({QString(reinterpret_cast<const QChar *>(records[i].text), length), records[i].id});
    }
    return rows;
}

} // namespace

std::vector<PanelRow> rowsFromRecords(const KYR_TaskRecord *records, int count)
{
    return rowsOf(records, count);
}

std::vector<PanelRow> rowsFromRecords(const KYR_AppointmentRecord *records, int count)
{
    return rowsOf(records, count);
}

PanelState::PanelState(PanelKind kind, QString allCategoriesText)
    : m_kind(kind), m_allCategories(std::move(allCategoriesText)),
      m_category(m_allCategories.left(MaxCategoryChars))
{}

void PanelState::setRows(std::vector<PanelRow> rows)
{
    m_rows = std::move(rows);
    if (m_rows.size() > size_t(MaxPanelRows))
        m_rows.resize(MaxPanelRows);
    // With m_first 7 and 3 rows, the bound is qMax(0, 2), so m_first becomes 2; with no rows it
    // becomes 0.
    m_first = qBound(0, m_first, qMax(0, int(m_rows.size()) - 1));
    m_geometry = {};
}

std::optional<QString> PanelState::categoryFilter() const
{
    // A category equal to the all-categories text, cut the same way, means no filter.
    if (m_category == m_allCategories.left(MaxCategoryChars))
        return std::nullopt;
    return m_category;
}

bool PanelState::setCategory(const QString &text)
{
    const QString category = text.left(MaxCategoryChars);
    if (category == m_category)
        return false;
    m_category = category;
    // A new category starts its list from the top.
    m_first = 0;
    return true;
}

int PanelState::rowsShown(int visibleRows)
{
    const int loaded = int(m_rows.size());
    // When every loaded row fits, the list jumps back to the top. Otherwise the count is the rows
    // left after m_first: with 5 visible, 8 loaded and m_first 6, it is min(5, 2) = 2.
    if (visibleRows >= loaded)
        m_first = 0;
    return qMax(0, qMin(visibleRows, loaded - m_first));
}

bool PanelState::scrollDown(int visibleRows)
{
    // Scrolling stops once the last row is in view: with 8 rows, 5 visible and m_first 3, the test
    // 3 + 5 >= 8 holds, so this returns false.
    if (m_first + visibleRows >= int(m_rows.size()))
        return false;
    ++m_first;
    return true;
}

bool PanelState::scrollUp()
{
    if (m_first <= 0)
        return false;
    --m_first;
    return true;
}

PanelHit PanelState::hitTest(QPoint point) const
{
    PanelHit hit;
    if (!m_geometry.laidOut)
        return hit;
    // The scroll arrows are tested before the title and the rows, so they win where the areas
    // overlap.
    if (m_geometry.scrollUp && m_geometry.scrollUp->contains(point)) {
        hit.part = PanelHit::Part::ScrollUp;
        return hit;
    }
    if (m_geometry.scrollDown && m_geometry.scrollDown->contains(point)) {
        hit.part = PanelHit::Part::ScrollDown;
        return hit;
    }
    if (m_geometry.title.contains(point)) {
        hit.part = PanelHit::Part::Title;
        return hit;
    }
    for (const RowPlace &row : m_geometry.rows) {
        if (!row.rect.contains(point))
            continue;
        hit.part = PanelHit::Part::Row;
        hit.index = row.index;
        hit.id = row.id;
        // Only task rows that are not placeholders can be ticked, and only within CompleteZone
        // pixels of the row's left edge.
        hit.completes = m_kind == PanelKind::Tasks && row.id != PlaceholderId &&
                        point.x() < row.rect.left() + CompleteZone;
        return hit;
    }
    return hit;
}

std::vector<CategoryEntry> categoryMenu(const QString &allCategoriesText, const QStringList &categories)
{
    std::vector<CategoryEntry> menu{{AllCategoriesCommand, allCategoriesText}};
    int command = FirstCategoryCommand;
    for (const QString &category : categories)
        menu.push_back({command++, category});
    return menu;
}

std::optional<QString> categoryForCommand(const std::vector<CategoryEntry> &menu, int command)
{
    for (const CategoryEntry &entry : menu) {
        if (entry.command == command)
            return entry.text.left(MaxCategoryChars);
    }
    return std::nullopt;
}

} // namespace kyr::panels
