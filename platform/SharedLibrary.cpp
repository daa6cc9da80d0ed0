/*
 * Loads the library once, lazily, and looks functions up in it; handle() is the single load point
 * that both isLoaded() and symbol() go through.
 */
#include "platform/SharedLibrary.h"

#include <QLoggingCategory>

#include <dlfcn.h>

namespace kyr {

Q_LOGGING_CATEGORY(lcSharedLibrary, "kyr.library")

void *SharedLibrary::handle()
{
    // Concurrent first callers wait for one dlopen; a failed load is never retried, so its warning
    // appears once.
    std::call_once(m_once, [this] {
        // RTLD_LOCAL keeps the library's symbols out of the global namespace of later loads.
        m_handle = ::dlopen(m_fileName, RTLD_NOW | RTLD_LOCAL);
        if (!m_handle)
            qCWarning(lcSharedLibrary) << "cannot load" << m_fileName << ::dlerror();
    });
    return m_handle;
}

bool SharedLibrary::isLoaded()
{
    return handle() != nullptr;
}

void *SharedLibrary::symbol(const char *name)
{
    void *library = handle();
    if (!library)
        return nullptr;
    void *address = ::dlsym(library, name);
    if (!address)
        qCWarning(lcSharedLibrary) << m_fileName << "lacks" << name;
    return address;
}

} // namespace kyr
