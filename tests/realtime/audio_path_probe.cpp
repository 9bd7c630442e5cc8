// The counting itself, and the heap hooks behind audio_path_probe.h.
//
// operator new/delete (every form) are replaced outright. The malloc family is replaced
// only without sanitizers, forwarding to glibc's own entry points; under ASan and TSan
// their runtimes own those symbols. The lock and output hooks live in lock_hooks.cpp and
// io_hooks.cpp.

#include "audio_path_probe.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#include "probe_hooks.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TARN_PROBE_MALLOC 0
#else
#define TARN_PROBE_MALLOC 1
#endif

namespace {

// Constant-initialised thread-locals of the executable: reading them allocates nothing.
thread_local bool t_counting = false;
thread_local tarn::probe::Counts t_counts;

void count_heap() noexcept {
    tarn::probe::hooks::count(tarn::probe::hooks::Kind::heap);
}

} // namespace

namespace tarn::probe {

void hooks::count(Kind kind) noexcept {
    if (!t_counting) return;
    switch (kind) {
    case Kind::heap: ++t_counts.heap; break;
    case Kind::lock: ++t_counts.locks; break;
    case Kind::io: ++t_counts.io; break;
    }
}

bool sees_malloc() {
    return TARN_PROBE_MALLOC != 0;
}
bool sees_libc_calls() {
    return TARN_PROBE_LIBC != 0;
}

void begin() {
    t_counts = {};
    t_counting = true;
}

Counts end() {
    t_counting = false;
    return t_counts;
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
