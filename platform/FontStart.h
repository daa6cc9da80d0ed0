#pragma once

#include <thread>

namespace kyr {

// Reads the system's font configuration on a worker thread, so that the first text a program draws does
// not wait for it. Reading it is the slowest step of a start (the configuration files are parsed anew by
// every process). Create one at the top of main, before the application object; it waits for the worker
// when it goes.
class FontStart
{
public:
    FontStart();
    ~FontStart();
    FontStart(const FontStart &) = delete;
    FontStart &operator=(const FontStart &) = delete;

    // Waits until the configuration has been read, if a FontStart is reading it. Call it before the first
    // use of fonts: Qt would otherwise read the whole configuration a second time beside the worker.
    static void waitUntilReady();

private:
    void join();

    std::thread m_worker;
};

} // namespace kyr
