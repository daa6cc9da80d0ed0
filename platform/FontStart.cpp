#include "platform/FontStart.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <atomic>

namespace kyr {

namespace {

std::mutex joining;
std::atomic<FontStart *> running{nullptr};

} // namespace

FontStart::FontStart() : m_worker([this] { work(); })
{
    running.store(this);
}

FontStart::~FontStart()
{
    running.store(nullptr);
    join();
}

void FontStart::work()
{
    FcInit();
    std::unique_lock<std::mutex> lock(m_state);
    m_changed.wait(lock, [this] { return m_applicationStarted || m_waited; });
    if (!m_applicationStarted)
        return;
    lock.unlock();
    // Qt's font list is shared by all threads, behind its own lock.
    QFontDatabase::families();
}

void FontStart::applicationStarted()
{
    {
        const std::lock_guard<std::mutex> lock(m_state);
        m_applicationStarted = true;
    }
    m_changed.notify_all();
    // The worker now uses the application's font list: it is done before the application object goes,
    // whichever way the program ends.
    qAddPostRoutine(&FontStart::waitUntilReady);
}

void FontStart::join()
{
    const std::lock_guard<std::mutex> lock(joining);
    {
        const std::lock_guard<std::mutex> state(m_state);
        m_waited = true;
    }
    m_changed.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

void FontStart::waitUntilReady()
{
    if (FontStart *start = running.load())
        start->join();
}

} // namespace kyr
