#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace kyr {

// Reads the system's font configuration on a worker thread, so that the first text a program draws does
// not wait for it. Reading it is the slowest step of a start (the configuration files are parsed anew by
// every process). Create one at the top of main, before the application object; it waits for the worker
// when it goes. Once the application object exists, applicationStarted() has the worker also fill Qt's
// list of the fonts, the next step of the first text.
class FontStart
{
public:
    FontStart();
    ~FontStart();
    FontStart(const FontStart &) = delete;
    FontStart &operator=(const FontStart &) = delete;

    // The application object exists: after the configuration the worker fills Qt's font list too, and is
    // waited for before the application object goes. Without the call (or when the fonts were waited for
    // first) the list is filled on first use, as usual.
    void applicationStarted();

    // Waits until the configuration (and the font list, when asked for) has been read, if a FontStart is
    // reading it. Call it before the first use of fonts: Qt would otherwise read the whole configuration a
    // second time beside the worker.
    static void waitUntilReady();

private:
    void work();
    void join();

    std::mutex m_state;
    std::condition_variable m_changed;
    bool m_applicationStarted = false;
    bool m_waited = false;
    std::thread m_worker;
};

} // namespace kyr
