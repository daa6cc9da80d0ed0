#include "desktop/info/InfoItems.h"

#include "desktop/info/DateItems.h"
#include "desktop/info/DeviceItems.h"
#include "desktop/info/PimItems.h"

namespace kyr {

InfoItems::InfoItems()
{
    // Adding an item means adding it here.
    m_items.push_back(std::make_unique<OwnerItem>());
    m_items.push_back(std::make_unique<CurrentDateItem>());
    m_items.push_back(std::make_unique<DateItem>());
    m_items.push_back(std::make_unique<MemoryItem>());
    m_items.push_back(std::make_unique<PageItem>());
    m_items.push_back(std::make_unique<InboxItem>());
    m_items.push_back(std::make_unique<BatteryItem>());
    m_items.push_back(std::make_unique<TasksItem>());
    m_items.push_back(std::make_unique<AppointmentsItem>());
}

const InfoItems &InfoItems::instance()
{
    static const InfoItems items;
    return items;
}

std::optional<QStringView> pictureAfter(QStringView caption, qsizetype wordLength)
{
    if (caption.size() <= wordLength || caption[wordLength] != u'[')
        return std::nullopt;
    const qsizetype start = wordLength + 1;
    return caption.mid(start, std::max<qsizetype>(0, caption.size() - 1 - start));
}

std::optional<InfoMatch> InfoItems::match(QStringView caption) const
{
    if (!caption.startsWith(u'#'))
        return std::nullopt;
    for (const auto &item : m_items) {
        const QStringView word = item->word();
        if (item->wholeWord()) {
            if (caption.compare(word, Qt::CaseInsensitive) == 0)
                return InfoMatch{item.get(), std::nullopt};
        } else if (caption.startsWith(word, Qt::CaseInsensitive)) {
            return InfoMatch{item.get(), pictureAfter(caption, word.size())};
        }
    }
    return std::nullopt;
}

QString InfoItems::expand(QStringView caption, InfoValues &values) const
{
    const std::optional<InfoMatch> found = match(caption);
    if (!found)
        return caption.toString();
    return found->item->text(values, found->picture).left(MaxTextUnits);
}

} // namespace kyr
