#pragma once
// Counts heap calls and lock calls made by the current thread inside a measured region.
// The counting hooks (audio_path_probe.cpp) replace operator new/delete, the malloc family
// and the pthread lock calls of this test executable.

#include <cstdint>

namespace tarn::probe {

struct Counts {
    std::uint64_t heap = 0;  // allocations and frees
    std::uint64_t locks = 0; // mutex, rwlock and spin lock acquisitions (also tried ones)
};

// Whether this build can see malloc-family calls and lock calls (sanitizer runtimes own
// those symbols); operator new and delete are always seen.
bool sees_malloc();
bool sees_locks();

// Counting is per thread: only the calls of the thread inside a region count.
void begin();
Counts end();

} // namespace tarn::probe
