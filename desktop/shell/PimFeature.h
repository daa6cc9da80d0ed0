#pragma once

#include "desktop/panels/PanelModel.h"
#include "desktop/panels/PanelPainter.h"
#include "desktop/shell/DesktopFeature.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLibrary>
#include <QObject>
#include <QTimer>

#include <optional>

namespace kyr {

// The calendar and tasks panels: their rows come from libpim, loaded at the first need by absolute path
// from the program folder (without it the panels stay empty), queried again when the store's files change,
// when the appointments' refresh time comes, on a new day and when the configuration is read again. The
// counts the protocol asks (tasks, appointments, overdue tasks) are those of the last queries.
class PimFeature : public QObject, public DesktopFeature
{
    Q_OBJECT

public:
    PimFeature();
    ~PimFeature() override;

    void attach(Desktop &desktop) override { m_desktop = &desktop; }
    // The tick is needed only from shortly before the appointments' refresh time; m_refreshWake wakes it.
    bool needsTick() const override;
    bool tick() override;
    void newDay() override { forget(); }
    void reload() override { forget(); }
    bool panelReady(Panel panel) override;
    void drawPanel(QPainter &painter, Panel panel, const QRect &paintRect) override;
    std::optional<qint64> count(quint32 code) const override;
    panels::PanelState *panelState(Panel panel) override { return &stateOf(panel); }
    bool panelAction(Panel panel, PanelAction action, int32_t id) override;
    std::optional<QStringList> panelCategories(Panel panel) override;
    void panelFilterChanged(Panel panel) override;
    void release() override;

    // The panel's rows and where they were drawn (for taps).
    const panels::PanelState &state(Panel panel) const { return stateOf(panel); }

private:
    using TasksQuery = int32_t (*)(KYR_TaskRecord *, int32_t, int32_t *, int32_t *, int32_t, int32_t,
                                   int32_t *, const char16_t *, int32_t);
    using AppointmentsQuery = int32_t (*)(KYR_AppointmentRecord *, int32_t, int32_t *, int32_t *, double *,
                                          int32_t, int32_t, const char16_t *, int32_t);
    using TextList = int32_t (*)(char16_t *, int32_t);

    bool loadLibrary();
    void queryTasks();
    void queryAppointments();
    void watchStore();
    void storeChanged();
    void forget();
    // Made when first asked for: their texts come from the language module, which the first frame may
    // not need.
    panels::PanelState &stateOf(Panel panel) const;

    Desktop *m_desktop = nullptr;
    QLibrary m_library;
    bool m_triedLibrary = false;
    TasksQuery m_getTasks = nullptr;
    AppointmentsQuery m_getAppointments = nullptr;
    TextList m_watchPaths = nullptr;
    TextList m_getCategories = nullptr;
    mutable std::optional<panels::PanelState> m_calendar;
    mutable std::optional<panels::PanelState> m_tasks;
    bool m_tasksLoaded = false;
    bool m_appointmentsLoaded = false;
    std::optional<panels::PanelPictures> m_pictures;
    std::optional<QDateTime> m_refreshAt;
    QFileSystemWatcher m_watcher;
    QTimer m_settle; // a burst of changes to the store is one reload
    QTimer m_refreshWake;
    int m_taskCount = 0;
    int m_overdueCount = 0;
    int m_appointmentCount = 0;
};

} // namespace kyr
