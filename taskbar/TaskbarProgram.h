#pragma once

#include "platform/MessageBus.h"
#include "taskbar/TaskbarHooks.h"

#include <QStringList>

#include <memory>

class QApplication;

namespace kyr {

class Taskbar;

// The program taskbar: one per session (it owns the taskbar's bus name), its bar shown along the top edge,
// and when it ends it asks the desktop to end too.
class TaskbarProgram
{
public:
    enum class Start
    {
        Running,
        AlreadyRunning, // another taskbar serves the name: this one ends at once
        NoBarPicture,   // the configuration names no bar picture that loads: there is no taskbar
    };

    explicit TaskbarProgram(TaskbarHooks *hooks = nullptr);
    ~TaskbarProgram();

    Start start();
    // Stops the bar, gives the name up and posts Close to the desktop.
    void finish();

    Taskbar *taskbar() const { return m_taskbar.get(); }

    // The file the program keeps its bar's decoded pictures in; empty without a cache folder.
    static QString startPicturesFile();

private:
    TaskbarHooks *m_hooks = nullptr;
    WindowEndpoint m_endpoint;
    std::unique_ptr<Taskbar> m_taskbar;
};

// parked: the program was started parked (platform/ProgramStart.h) and waits for the desktop to let it go
// before it reads the data root, claims its name or shows.
int runTaskbarProgram(QApplication &app, bool parked = false);

} // namespace kyr
