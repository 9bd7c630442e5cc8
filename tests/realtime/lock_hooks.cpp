// Counting hooks for every pthread lock, wait and semaphore call: blocking,
// tried and timed ones alike, since a tried lock on the audio path still
// contends with its holder and a timed one may sleep.

#include <pthread.h>
#include <semaphore.h>

#include "probe_hooks.h"

#if TARN_PROBE_LIBC
namespace {

using tarn::probe::hooks::count;
using tarn::probe::hooks::Kind;
using tarn::probe::hooks::next;

using Ts = const struct timespec*;
std::atomic<int (*)(pthread_mutex_t*)> mutex_lock, mutex_trylock;
std::atomic<int (*)(pthread_mutex_t*, Ts)> mutex_timedlock;
std::atomic<int (*)(pthread_mutex_t*, clockid_t, Ts)> mutex_clocklock;
std::atomic<int (*)(pthread_rwlock_t*)> rdlock, wrlock, tryrdlock, trywrlock;
std::atomic<int (*)(pthread_rwlock_t*, Ts)> timedrdlock, timedwrlock;
std::atomic<int (*)(pthread_rwlock_t*, clockid_t, Ts)> clockrdlock, clockwrlock;
std::atomic<int (*)(pthread_spinlock_t*)> spin_lock, spin_trylock;
std::atomic<int (*)(pthread_cond_t*, pthread_mutex_t*)> cond_wait;
std::atomic<int (*)(pthread_cond_t*, pthread_mutex_t*, Ts)> cond_timedwait;
std::atomic<int (*)(pthread_cond_t*, pthread_mutex_t*, clockid_t, Ts)> cond_clockwait;
std::atomic<int (*)(sem_t*)> sem_wait_fn, sem_trywait_fn;
std::atomic<int (*)(sem_t*, Ts)> sem_timedwait_fn;
std::atomic<int (*)(sem_t*, clockid_t, Ts)> sem_clockwait_fn;

// The condition calls exist in two versions; the one that libstdc++ and new
// programs bind to is GLIBC_2.3.2, and an unversioned lookup may find the old one.
template <class Fn> Fn cond_next(std::atomic<Fn>& slot, const char* name) noexcept {
    Fn f = slot.load(std::memory_order_acquire);
    if (f == nullptr) {
        f = reinterpret_cast<Fn>(dlvsym(RTLD_NEXT, name, "GLIBC_2.3.2"));
        if (f == nullptr) f = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
        slot.store(f, std::memory_order_release);
    }
    return f;
}

} // namespace

extern "C" {
int pthread_mutex_lock(pthread_mutex_t* m) {
    count(Kind::lock);
    return next(mutex_lock, "pthread_mutex_lock")(m);
}
int pthread_mutex_trylock(pthread_mutex_t* m) {
    count(Kind::lock);
    return next(mutex_trylock, "pthread_mutex_trylock")(m);
}
int pthread_mutex_timedlock(pthread_mutex_t* m, Ts t) {
    count(Kind::lock);
    return next(mutex_timedlock, "pthread_mutex_timedlock")(m, t);
}
int pthread_mutex_clocklock(pthread_mutex_t* m, clockid_t c, Ts t) {
    count(Kind::lock);
    return next(mutex_clocklock, "pthread_mutex_clocklock")(m, c, t);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* l) {
    count(Kind::lock);
    return next(rdlock, "pthread_rwlock_rdlock")(l);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* l) {
    count(Kind::lock);
    return next(wrlock, "pthread_rwlock_wrlock")(l);
}
int pthread_rwlock_tryrdlock(pthread_rwlock_t* l) {
    count(Kind::lock);
    return next(tryrdlock, "pthread_rwlock_tryrdlock")(l);
}
int pthread_rwlock_trywrlock(pthread_rwlock_t* l) {
    count(Kind::lock);
    return next(trywrlock, "pthread_rwlock_trywrlock")(l);
}
int pthread_rwlock_timedrdlock(pthread_rwlock_t* l, Ts t) {
    count(Kind::lock);
    return next(timedrdlock, "pthread_rwlock_timedrdlock")(l, t);
}
int pthread_rwlock_timedwrlock(pthread_rwlock_t* l, Ts t) {
    count(Kind::lock);
    return next(timedwrlock, "pthread_rwlock_timedwrlock")(l, t);
}
int pthread_rwlock_clockrdlock(pthread_rwlock_t* l, clockid_t c, Ts t) {
    count(Kind::lock);
    return next(clockrdlock, "pthread_rwlock_clockrdlock")(l, c, t);
}
int pthread_rwlock_clockwrlock(pthread_rwlock_t* l, clockid_t c, Ts t) {
    count(Kind::lock);
    return next(clockwrlock, "pthread_rwlock_clockwrlock")(l, c, t);
}
int pthread_spin_lock(pthread_spinlock_t* l) {
    count(Kind::lock);
    return next(spin_lock, "pthread_spin_lock")(l);
}
int pthread_spin_trylock(pthread_spinlock_t* l) {
    count(Kind::lock);
    return next(spin_trylock, "pthread_spin_trylock")(l);
}
int pthread_cond_wait(pthread_cond_t* c, pthread_mutex_t* m) {
    count(Kind::lock);
    return cond_next(cond_wait, "pthread_cond_wait")(c, m);
}
int pthread_cond_timedwait(pthread_cond_t* c, pthread_mutex_t* m, Ts t) {
    count(Kind::lock);
    return cond_next(cond_timedwait, "pthread_cond_timedwait")(c, m, t);
}
int pthread_cond_clockwait(pthread_cond_t* c, pthread_mutex_t* m, clockid_t k, Ts t) {
    count(Kind::lock);
    return next(cond_clockwait, "pthread_cond_clockwait")(c, m, k, t);
}
int sem_wait(sem_t* s) {
    count(Kind::lock);
    return next(sem_wait_fn, "sem_wait")(s);
}
int sem_trywait(sem_t* s) {
    count(Kind::lock);
    return next(sem_trywait_fn, "sem_trywait")(s);
}
int sem_timedwait(sem_t* s, Ts t) {
    count(Kind::lock);
    return next(sem_timedwait_fn, "sem_timedwait")(s, t);
}
int sem_clockwait(sem_t* s, clockid_t c, Ts t) {
    count(Kind::lock);
    return next(sem_clockwait_fn, "sem_clockwait")(s, c, t);
}
}
#endif
