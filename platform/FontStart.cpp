#include "platform/FontStart.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <mutex>

namespace kyr {

namespace {

std::mutex joining;
std::atomic<FontStart *> running{nullptr};

} // namespace

FontStart::FontStart() : m_worker([] { FcInit(); })
{
    running.store(this);
}

FontStart::~FontStart()
{
    running.store(nullptr);
    join();
}

void FontStart::join()
{
    const std::lock_guard<std::mutex> lock(joining);
    if (m_worker.joinable())
        m_worker.join();
}

void FontStart::waitUntilReady()
{
    if (FontStart *start = running.load())
        start->join();
}

} // namespace kyr
