#pragma once
// What the counting hooks share: one counter per kind of call, and the next
// definition of a symbol the hooks replace.

#include <atomic>
#include <dlfcn.h>

#if defined(__SANITIZE_THREAD__)
// TSan intercepts the lock, wait and output calls itself; they are left to it.
#define TARN_PROBE_LIBC 0
#else
#define TARN_PROBE_LIBC 1
#endif

namespace tarn::probe::hooks {

enum class Kind { heap, lock, io };

// Counts one call of the current thread, if it is inside a measured region.
void count(Kind kind) noexcept;

// The definition a hook forwards to, looked up once (the lookup allocates
// nothing for a symbol that exists).
template <class Fn> Fn next(std::atomic<Fn>& slot, const char* name) noexcept {
    Fn f = slot.load(std::memory_order_acquire);
    if (f == nullptr) {
        f = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
        slot.store(f, std::memory_order_release);
    }
    return f;
}

} // namespace tarn::probe::hooks
