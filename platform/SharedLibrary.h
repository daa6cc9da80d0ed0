#pragma once

#include <atomic>
#include <mutex>

namespace kyr {

// A shared library loaded on the first call of one of its functions (dlopen) instead of at the program's
// start: a program that never uses it pays nothing for it, and one that does pays once. Once loaded it
// stays loaded. Objects of this type are meant to be static (constant-initialized, never destroyed early).
class SharedLibrary
{
public:
    // fileName: the library's versioned name ("libcrypt.so.1"), as the dynamic loader finds it.
    constexpr explicit SharedLibrary(const char *fileName) : m_fileName(fileName) {}
    SharedLibrary(const SharedLibrary &) = delete;
    SharedLibrary &operator=(const SharedLibrary &) = delete;

    // The address of a function of the library; null, and said once in the log, when the library cannot
    // be loaded or lacks the function.
    void *symbol(const char *name);
    bool isLoaded();
    const char *fileName() const { return m_fileName; }

private:
    void *handle();

    const char *m_fileName;
    std::once_flag m_once;
    void *m_handle = nullptr;
};

template <typename Signature>
class LibraryFunction;

// A function of a SharedLibrary, called as the function itself: its address is looked up on the first
// call. When the library or the function is missing the call does nothing and returns a value-initialized
// result (a null pointer, zero, an all-zero structure), which callers treat as the function's failure.
template <typename Result, typename... Args>
class LibraryFunction<Result(Args...)>
{
public:
    using Pointer = Result (*)(Args...);

    constexpr LibraryFunction(SharedLibrary &library, const char *name) : m_library(library), m_name(name) {}
    LibraryFunction(const LibraryFunction &) = delete;
    LibraryFunction &operator=(const LibraryFunction &) = delete;

    Result operator()(Args... args)
    {
        const Pointer function = resolved();
        if (!function)
            return Result();
        return function(args...);
    }

    bool isAvailable() { return resolved() != nullptr; }

private:
    Pointer resolved()
    {
        Pointer function = m_function.load(std::memory_order_acquire);
        if (!function && !m_missing.load(std::memory_order_relaxed)) {
            function = reinterpret_cast<Pointer>(m_library.symbol(m_name));
            if (function)
                m_function.store(function, std::memory_order_release);
            else
                m_missing.store(true, std::memory_order_relaxed);
        }
        return function;
    }

    SharedLibrary &m_library;
    const char *m_name;
    std::atomic<Pointer> m_function{nullptr};
    std::atomic<bool> m_missing{false};
};

// The C library's declarations are noexcept in C++: the same, for their types.
template <typename Result, typename... Args>
class LibraryFunction<Result(Args...) noexcept> : public LibraryFunction<Result(Args...)>
{
public:
    using LibraryFunction<Result(Args...)>::LibraryFunction;
};

} // namespace kyr
