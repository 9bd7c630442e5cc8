#pragma once
// The once-a-day check for a newer release. The editor calls
// start_update_check whenever a window opens and newer_release on every
// frame; the check itself runs once per process on the thread "tarn-update".
//
// Built only with the CMake option TARN_UPDATE_CHECK; without it the two
// editor calls are inline stubs that do nothing and show nothing, and
// TARN_HAS_UPDATE_CHECK is 0.

#include <optional>
#include <string>

#ifndef TARN_HAS_UPDATE_CHECK
#error "link tarn_update, which defines TARN_HAS_UPDATE_CHECK"
#endif

namespace tarn::update {

#if TARN_HAS_UPDATE_CHECK

struct CheckOptions;
class Cancellation;

// [main-thread] Starts the check on its own thread the first time it is
// called in this process (in this copy of the library); later calls return
// at once. Never blocks on the network. The environment variable
// TARN_UPDATE_CHECK set to "off" (or "0") keeps the check from ever running
// in this process: for test hosts and machines that must stay offline.
void start_update_check();

// Whether a value of TARN_UPDATE_CHECK turns the check off. [thread-safe]
bool turned_off(const char* setting);

// [any thread] The latest release when it is newer than this build, else
// none (also while the check runs). Takes a mutex only to copy the text.
std::optional<std::string> newer_release();

// The check itself, synchronously: the cached answer while it is less than a
// day old, else the download server's, falling back to the cache; rewrites
// the cache after every request. `cancel` (may be null) stops a request under
// way. Runs on the update thread; tests call it directly.
std::optional<std::string> check_for_update(const CheckOptions& options, Cancellation* cancel = nullptr);

// start_update_check with other options; true when this call started the
// thread. For tests and the test module only.
bool start_update_check_with(CheckOptions options);

#else

inline void start_update_check() {}
inline std::optional<std::string> newer_release() { return std::nullopt; }

#endif

}  // namespace tarn::update
