#pragma once

#include <array>
#include <optional>

namespace kyr {

struct PagePosition
{
    int page = 1;
    int layer = 0;

    friend bool operator==(const PagePosition &, const PagePosition &) = default;
};

// The positions visited before the current one, for going back. It holds up to 100; when it is full, the
// 80 most recent stay and the history continues from there. The first entry (the position at start-up)
// is never taken back.
class PageHistory
{
public:
    static constexpr int Capacity = 100;
    static constexpr int KeptWhenFull = 80;

    int count() const { return m_count; }
    // Entry 1 to count(), oldest first.
    PagePosition at(int position) const;

    void push(const PagePosition &position);
    // The most recent entry, taken off the history; nothing when only the first entry is left.
    std::optional<PagePosition> takeBack();
    void clear() { *this = PageHistory(); }

private:
    std::array<PagePosition, Capacity> m_entries{};
    int m_count = 0;
};

} // namespace kyr
