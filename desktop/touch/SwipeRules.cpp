/*
 * Holds the rules of a swipe. SwipeTracker runs a small state machine, from Idle through Undecided
 * to Swiping or PenRules, with every distance scaled by the width given to begin. Callers call
 * begin, then move for each pen move, then end or cancel. The free functions list the pages a
 * swipe may reach, pick the nearest one in a direction, and build the page-link text that opens
 * it.
 */
#include "desktop/touch/SwipeRules.h"

#include "desktop/model/PageLayout.h"
#include "desktop/model/PageTargets.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace kyr {

void SwipeTracker::begin(QPoint point, int width)
{
    m_start = point;
    // A zero or negative width would make every threshold zero or less.
    m_width = std::max(width, 1);
    m_state = State::Undecided;
}

bool SwipeTracker::isHorizontal(QPoint travel) const
{
    // Worked example: travel (100, 40) is horizontal, since 40 <= 0.5·100, but travel (100, 60) is
    // not.
    return std::abs(travel.y()) <= m_thresholds.steepness * std::abs(travel.x());
}

bool SwipeTracker::move(QPoint point)
{
    // Only the first move outside the slop decides the press; every later move returns false.
    if (m_state != State::Undecided)
        return false;
    const QPoint travel = point - m_start;
    // With a width of 800 the slop is 32 px: travel (30, 10) stays Undecided, while (40, 10)
    // becomes Swiping.
    const double slop = m_thresholds.slop * m_width;
    if (std::max(std::abs(travel.x()), std::abs(travel.y())) <= slop)
        return false;
    m_state = isHorizontal(travel) ? State::Swiping : State::PenRules;
    return m_state == State::Swiping;
}

SwipeDirection SwipeTracker::end(QPoint point)
{
    (void)move(point);
    const bool swiping = m_state == State::Swiping;
    m_state = State::Idle;
    if (!swiping)
        return SwipeDirection::None;
    const QPoint travel = point - m_start;
    // With a width of 800 a swipe needs at least 160 px of sideways travel, and the whole path
    // must still be horizontal.
    if (std::abs(travel.x()) < m_thresholds.distance * m_width || !isHorizontal(travel))
        return SwipeDirection::None;
    return travel.x() < 0 ? SwipeDirection::Next : SwipeDirection::Previous;
}

QList<int> existingPages(const QString &themeFolder)
{
    QList<int> pages;
    if (themeFolder.isEmpty())
        return pages;
    // Page 1 is listed whenever the theme folder is named, without checking the disk.
    pages << FirstPage;
    for (int page = FirstPage + 1; page <= LastPage; ++page) {
        if (QFileInfo(pageFolderPath(themeFolder, page)).isDir() &&
            QFileInfo(pageLayoutPath(themeFolder, page)).isFile())
            pages << page;
    }
    return pages;
}

std::optional<int> swipeTarget(int current, SwipeDirection direction, const QList<int> &pages)
{
    std::optional<int> found;
    for (int page : pages) {
        // The pages need not be sorted. With current page 3 and pages {1, 2, 5, 7}, Next finds 5
        // and Previous finds 2; current 7 with Next finds nothing.
        if (direction == SwipeDirection::Next && page > current && (!found || page < *found))
            found = page;
        else if (direction == SwipeDirection::Previous && page < current && (!found || page > *found))
            found = page;
    }
    return found;
}

QString pageLinkTarget(int page)
{
    return QStringLiteral("virtual page %1").arg(page);
}

} // namespace kyr
