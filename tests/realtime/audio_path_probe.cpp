// The counting hooks behind audio_path_probe.h.
//
// operator new/delete (every form) are replaced outright. The malloc family is replaced
// only without sanitizers, forwarding to glibc's own entry points; under ASan and TSan
// their runtimes own those symbols. The lock calls forward to the next definition
// (dlsym RTLD_NEXT); TSan intercepts them itself, so they are left alone there.

#include "audio_path_probe.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TARN_PROBE_MALLOC 0
#else
#define TARN_PROBE_MALLOC 1
#endif
#if defined(__SANITIZE_THREAD__)
#define TARN_PROBE_LOCKS 0
#else
#define TARN_PROBE_LOCKS 1
#endif

namespace {

// Constant-initialised thread-locals of the executable: reading them allocates nothing.
thread_local bool t_counting = false;
thread_local std::uint64_t t_heap = 0;
thread_local std::uint64_t t_locks = 0;

inline void count_heap() {
    if (t_counting) ++t_heap;
}
inline void count_lock() {
    if (t_counting) ++t_locks;
}

} // namespace

namespace tarn::probe {

bool sees_malloc() {
    return TARN_PROBE_MALLOC != 0;
}
bool sees_locks() {
    return TARN_PROBE_LOCKS != 0;
}

void begin() {
    t_heap = 0;
    t_locks = 0;
    t_counting = true;
}

Counts end() {
    t_counting = false;
    return {t_heap, t_locks};
}

} // namespace tarn::probe

// ---- operator new / delete ---------------------------------------------------------------

namespace {
void* allocate(std::size_t n, std::size_t align = 0) {
    count_heap();
    if (n == 0) n = 1;
    void* p = nullptr;
    if (align > alignof(std::max_align_t)) {
        if (posix_memalign(&p, align, (n + align - 1) / align * align) != 0) p = nullptr;
    } else {
        p = std::malloc(n);
    }
    return p;
}
void release(void* p) {
    if (!p) return;
    count_heap();
    std::free(p);
}
} // namespace

void* operator new(std::size_t n) {
    if (void* p = allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = allocate(n, static_cast<std::size_t>(a))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return operator new(n, a);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    release(p);
}

// ---- malloc family -----------------------------------------------------------------------

#if TARN_PROBE_MALLOC
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
    count_heap();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    count_heap();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    count_heap();
    return __libc_realloc(p, n);
}
void free(void* p) {
    if (p) count_heap();
    __libc_free(p);
}
void* memalign(std::size_t align, std::size_t n) {
    count_heap();
    return __libc_memalign(align, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) {
    count_heap();
    return __libc_memalign(align, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) {
    count_heap();
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return 22; // EINVAL
    void* p = __libc_memalign(align, n);
    if (!p) return 12; // ENOMEM
    *out = p;
    return 0;
}
}
#endif

// ---- locks -------------------------------------------------------------------------------

#if TARN_PROBE_LOCKS
namespace {
template <class Fn> Fn next_definition(std::atomic<Fn>& slot, const char* name) {
    Fn f = slot.load(std::memory_order_acquire);
    if (!f) {
        f = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
        slot.store(f, std::memory_order_release);
    }
    return f;
}
using MutexFn = int (*)(pthread_mutex_t*);
using RwFn = int (*)(pthread_rwlock_t*);
using SpinFn = int (*)(pthread_spinlock_t*);
std::atomic<MutexFn> real_mutex_lock{nullptr}, real_mutex_trylock{nullptr};
std::atomic<RwFn> real_rdlock{nullptr}, real_wrlock{nullptr};
std::atomic<SpinFn> real_spin_lock{nullptr};
} // namespace

extern "C" {
int pthread_mutex_lock(pthread_mutex_t* m) {
    count_lock();
    return next_definition(real_mutex_lock, "pthread_mutex_lock")(m);
}
int pthread_mutex_trylock(pthread_mutex_t* m) {
    count_lock();
    return next_definition(real_mutex_trylock, "pthread_mutex_trylock")(m);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* l) {
    count_lock();
    return next_definition(real_rdlock, "pthread_rwlock_rdlock")(l);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* l) {
    count_lock();
    return next_definition(real_wrlock, "pthread_rwlock_wrlock")(l);
}
int pthread_spin_lock(pthread_spinlock_t* l) {
    count_lock();
    return next_definition(real_spin_lock, "pthread_spin_lock")(l);
}
}
#endif
