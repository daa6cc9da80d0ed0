/*
 * Keeps up to 100 positions in a fixed array with a count; push compacts the array when full, and
 * takeBack pops the newest entry but never the first.
 */
#include "desktop/model/PageHistory.h"

#include <algorithm>

namespace kyr {

PagePosition PageHistory::at(int position) const
{
    if (position < 1 || position > m_count)
        return {};
    return m_entries[position - 1];
}

void PageHistory::push(const PagePosition &position)
{
    if (m_count == Capacity) {
        // When full, the newest 80 slide to the front and the rest are reset: entries 21-100
        // become 1-80, and the new position is entry 81.
        std::copy(m_entries.begin() + (Capacity - KeptWhenFull), m_entries.end(), m_entries.begin());
        std::fill(m_entries.begin() + KeptWhenFull, m_entries.end(), PagePosition{});
        m_count = KeptWhenFull;
    }
    m_entries[m_count++] = position;
}

std::optional<PagePosition> PageHistory::takeBack()
{
    if (m_count <= 1)
        return std::nullopt;
    return m_entries[--m_count];
}

} // namespace kyr
