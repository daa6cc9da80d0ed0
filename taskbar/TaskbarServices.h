#pragma once

#include "platform/NetworkState.h"
#include "taskbar/Latches.h"
#include "taskbar/MenuLook.h"
#include "taskbar/StartMenu.h"
#include "taskbar/TaskList.h"
#include "taskbar/TaskbarHooks.h"
#include "taskbar/model/TaskbarElements.h"

#include <QDateTime>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <future>
#include <memory>
#include <optional>

class QAction;
class QMenu;

namespace kyr {

class Taskbar;

// What the bar's elements do beyond their pictures: the start menu, the task list, the key popup and its
// latches, the clock and caption, the mute and network indicators and the close element's mode. The bar
// asks through TaskbarHooks; this answers with the platform's services (windows, keys, sound, network).
class TaskbarServices : public QObject, public TaskbarHooks
{
    Q_OBJECT

public:
    // Lets go the keys a killed taskbar of this data root left held.
    explicit TaskbarServices(const QString &dataRoot);
    ~TaskbarServices() override;

    // The clock as the first frame of the bar of this data root and screen width draws it: its font, and
    // its text at now. Read from the configuration files alone, without a bar, so that a taskbar that
    // waits to start can load that font beforehand. Nothing when the configuration names no theme.
    struct FirstClock
    {
        QFont font;
        QString text;
    };
    static std::optional<FirstClock> firstClock(const QString &dataRoot, int screenWidth,
                                                const QDateTime &now);

    // The bar these services serve, once it is loaded; watches the network when it has the element.
    void attach(Taskbar *taskbar);
    // The sound level asked for at the program's start, beside the rest of the start: the first
    // question about the mute state takes its answer from it.
    void useFirstLevel(std::future<std::optional<quint32>> level) { m_firstLevel = std::move(level); }

    // TaskbarHooks
    void openStartMenu(QPoint at) override;
    void openTaskList() override;
    void openKeyPopup(QPoint at) override;
    void closeForeground() override;
    void minimizeForeground() override;
    bool setMuted(bool muted) override;
    bool isMuted() override;
    bool isConnected() override;
    void toggleLatch(quint32 command) override;
    bool latchSet(quint32 command) override;
    void pageLayerChanged() override;
    void foregroundChanged() override;
    void captionChanged() override;
    void paintClock(QPainter &painter, const QRect &rect, const TaskbarLayout &layout) override;
    void paintCaption(QPainter &painter, const QRect &rect, const TaskbarLayout &layout) override;
    void openDeviceSettings() override;
    void openDialog(quint32 command, std::optional<TaskbarElement> held) override;
    void ending() override;

    // The parts, for tests and the benchmark.
    std::unique_ptr<QMenu> makeStartMenu(QWidget *parent = nullptr);
    void actOnStartMenu(const QAction *action);
    std::unique_ptr<TaskListMenu> makeTaskList(const std::vector<TaskEntry> &entries,
                                               QWidget *parent = nullptr);
    std::vector<TaskEntry> currentTasks();
    void actOnTask(const TaskEntry &entry, TaskChoice choice);
    QString clockText(const QDateTime &now) const;
    // The clock's text at now under these settings (clockText uses the taskbar's own).
    static QString clockTextFor(const PimSettings &pim, bool showsDate, const QDateTime &now);
    QString captionText() const { return m_caption; }
    CloseMode closeModeNow();
    MenuLook &menuLook();
    void setApplicationFolders(const QStringList &folders)
    {
        m_applicationFolders = folders;
        m_applicationFoldersSet = true;
    }

private:
    void checkNetwork(bool connected);
    QImage applicationIcon(const TaskEntry &entry, int size);
    void readCaption();
    void sendChord(Key letter);
    void showShutdownDialog();
    bool isDesktopWindow(quint32 window);
    bool desktopRunning() const;

    QString m_dataRoot;
    Taskbar *m_taskbar = nullptr;
    Latches m_latches;
    std::unique_ptr<MenuLook> m_look;
    std::unique_ptr<NetworkWatch> m_networkWatch;
    QString m_caption;
    QImage m_desktopIcon; // the task list's own two icons, drawn once
    QImage m_unloadIcon;
    QStringList m_applicationFolders;
    bool m_applicationFoldersSet = false;
    std::future<std::optional<quint32>> m_firstLevel;
};

} // namespace kyr
