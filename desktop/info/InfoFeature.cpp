#include "desktop/info/InfoFeature.h"

#include "common/protocol/DesktopProtocol.h"
#include "desktop/shell/Desktop.h"
#include "desktop/shell/DesktopWindow.h"
#include "library/Language.h"
#include "platform/Clock.h"
#include "platform/Owner.h"

#include <QEvent>

namespace kyr {

InfoFeature::InfoFeature(PimCounts pimCounts) : m_pimCounts(std::move(pimCounts))
{
    takeMemorySnapshot();
}

InfoFeature::~InfoFeature() = default;

void InfoFeature::start(Desktop &desktop, bool)
{
    // Memory is read again whenever the desktop comes to the front.
    if (desktop.window())
        desktop.window()->installEventFilter(this);
}

bool InfoFeature::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        const MemoryState before = m_memory;
        takeMemorySnapshot();
        if (m_memory != before)
            redraw(InfoSource::Memory);
    }
    return QObject::eventFilter(watched, event);
}

void InfoFeature::takeMemorySnapshot()
{
    m_memory = readMemory();
}

BatterySource &InfoFeature::batterySource()
{
    if (!m_battery)
        setBatterySource(makeBatterySource());
    return *m_battery;
}

void InfoFeature::setBatterySource(std::unique_ptr<BatterySource> source)
{
    m_battery = std::move(source);
    if (!m_battery)
        m_battery = std::make_unique<FakeBattery>();
    connect(m_battery.get(), &BatterySource::changed, this, [this] { redraw(InfoSource::Battery); });
    if (m_battery->needsPolling() && m_desktop)
        m_desktop->tick().wake();
}

MailWatch &InfoFeature::mailWatch()
{
    if (!m_mail) {
        m_mail = std::make_unique<MailWatch>();
        connect(m_mail.get(), &MailWatch::countChanged, this, [this] { redraw(InfoSource::Mail); });
        m_mail->setPath(maildirPath(m_desktop ? m_desktop->dataRoot() : QString()));
    }
    return *m_mail;
}

bool InfoFeature::needsTick() const
{
    return m_battery && m_battery->needsPolling() && !slotsShowing(InfoSource::Battery).isEmpty();
}

bool InfoFeature::tick()
{
    if (!needsTick() || !m_batteryShown || m_battery->state() == *m_batteryShown)
        return false;
    redraw(InfoSource::Battery);
    return true;
}

void InfoFeature::reload()
{
    if (m_mail && m_desktop)
        m_mail->setPath(maildirPath(m_desktop->dataRoot()));
}

void InfoFeature::pageLoaded()
{
    m_shown.clear();
    m_batteryShown.reset();
    takeMemorySnapshot();
}

std::optional<QString> InfoFeature::expandCaption(const QString &caption, int slot)
{
    const std::optional<InfoMatch> found = InfoItems::instance().match(caption);
    if (!found)
        return std::nullopt;
    const InfoSource source = found->item->source();
    const bool firstPolledBattery = source == InfoSource::Battery && slotsShowing(source).isEmpty();
    m_shown[slot] = source;
    if (firstPolledBattery && needsTick() && m_desktop)
        m_desktop->tick().wake();
    return found->item->text(*this, found->picture).left(InfoItems::MaxTextUnits);
}

QList<int> InfoFeature::slotsShowing(InfoSource source) const
{
    QList<int> found;
    for (const auto &[slot, shown] : m_shown) {
        if (shown == source)
            found << slot;
    }
    return found;
}

// Every item of that kind keeps its own area: two battery items on a page both follow the battery.
void InfoFeature::redraw(InfoSource source)
{
    if (!m_desktop)
        return;
    for (const int slot : slotsShowing(source))
        m_desktop->invalidateSlot(slot);
}

std::optional<qint64> InfoFeature::count(quint32 code) const
{
    if (code != DesktopGetInboxCount)
        return std::nullopt;
    return m_mail ? m_mail->count() : -1;
}

QString InfoFeature::ownerName()
{
    return kyr::ownerName();
}

QDate InfoFeature::today()
{
    return now().date();
}

QLocale InfoFeature::locale()
{
    return QLocale::system();
}

int InfoFeature::dateOrder()
{
    return m_desktop ? m_desktop->settings().pim.dateOrder : PimSettings{}.dateOrder;
}

BatteryState InfoFeature::battery()
{
    const BatteryState state = batterySource().state();
    m_batteryShown = state;
    return state;
}

int InfoFeature::unreadMail()
{
    return mailWatch().count();
}

qint64 InfoFeature::pimCount(quint32 code)
{
    if (!m_pimCounts)
        return 0;
    return m_pimCounts(code).value_or(0);
}

int InfoFeature::taskCount()
{
    return int(pimCount(DesktopGetTasksCount));
}

int InfoFeature::overdueCount()
{
    return int(pimCount(DesktopGetTasksOverdue));
}

int InfoFeature::appointmentCount()
{
    return int(pimCount(DesktopGetAppointmentCount));
}

int InfoFeature::currentPage()
{
    return m_desktop ? m_desktop->model().page() : 1;
}

QString InfoFeature::languageText(int number)
{
    return kyr::languageText(number);
}

} // namespace kyr
