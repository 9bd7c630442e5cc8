#pragma once
// Counts what the current thread does inside a measured region that the audio
// path must never do: heap calls, locks and waits, and output. The counting
// hooks replace operator new/delete, the malloc family, the pthread lock, wait
// and semaphore calls, write, stdio output and syscall() in this test
// executable and the libraries it loads.

#include <cstdint>

namespace tarn::probe {

struct Counts {
    std::uint64_t heap = 0;  // allocations and frees
    std::uint64_t locks = 0; // mutex, rwlock, spin lock and semaphore calls (tried and timed
                             // ones too), condition waits, futex system calls
    std::uint64_t io = 0;    // write, stdio output, any other syscall()

    std::uint64_t total() const { return heap + locks + io; }
    Counts& operator+=(const Counts& c) {
        heap += c.heap;
        locks += c.locks;
        io += c.io;
        return *this;
    }
};

// Whether this build can see malloc-family calls, and lock and output calls
// (sanitizer runtimes own those symbols); operator new and delete are always seen.
bool sees_malloc();
bool sees_libc_calls();

// Counting is per thread: only the calls of the thread inside a region count.
void begin();
Counts end();

} // namespace tarn::probe
