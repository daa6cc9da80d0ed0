#pragma once

#include "desktop/info/InfoItems.h"
#include "desktop/shell/DesktopFeature.h"
#include "platform/Battery.h"
#include "platform/Maildir.h"
#include "platform/Memory.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kyr {

// Hosts the information items on the desktop: expands their captions from the machine's values and
// draws each shown item again when what it follows changes. Battery and mail changes arrive as notices
// (UPower's signal, the Maildir's inotify events); memory is read again at the start, with each page and
// when the desktop comes to the front. The tick is needed only for a battery that gives no notices.
class InfoFeature : public QObject, public DesktopFeature, public InfoValues
{
    Q_OBJECT

public:
    // The calendar and tasks counts (protocol codes), loaded when they are not yet.
    using PimCounts = std::function<std::optional<qint64>(quint32 code)>;

    explicit InfoFeature(PimCounts pimCounts = {});
    ~InfoFeature() override;

    void attach(Desktop &desktop) override { m_desktop = &desktop; }
    void start(Desktop &desktop, bool startupEvents) override;
    bool needsTick() const override;
    bool tick() override;
    void reload() override;
    void pageLoaded() override;
    std::optional<QString> expandCaption(const QString &caption, int slot) override;
    std::optional<qint64> count(quint32 code) const override;

    // The values the items show.
    QString ownerName() override;
    QDate today() override;
    QLocale locale() override;
    int dateOrder() override;
    MemoryState memory() override { return m_memory; }
    BatteryState battery() override;
    int unreadMail() override;
    int taskCount() override;
    int overdueCount() override;
    int appointmentCount() override;
    int currentPage() override;
    QString languageText(int number) override;

    // Sources a test puts in place of the machine's (before the first item is drawn).
    void setBatterySource(std::unique_ptr<BatterySource> source);
    // The slots whose items follow source, as last drawn.
    QList<int> slotsShowing(InfoSource source) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BatterySource &batterySource();
    MailWatch &mailWatch();
    void takeMemorySnapshot();
    void redraw(InfoSource source);
    qint64 pimCount(quint32 code);

    Desktop *m_desktop = nullptr;
    PimCounts m_pimCounts;
    std::unique_ptr<BatterySource> m_battery;
    std::unique_ptr<MailWatch> m_mail;
    MemoryState m_memory;
    std::optional<BatteryState> m_batteryShown;
    std::map<int, InfoSource> m_shown; // slot -> what its item follows, for every item drawn on the page
};

} // namespace kyr
