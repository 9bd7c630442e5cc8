#pragma once
// The plug-in's one process-wide logger. Main-thread and worker code only:
// writes take a mutex, so the audio thread never logs.
//
// Destination, read once from the environment variable TARN_LOG: unset, empty
// or "stderr" (any case) is standard error; anything else is a file path,
// opened for appending and created when missing. When that file cannot be
// opened, one line naming the path and the reason goes to standard error and
// logging stays there.

#include <cstdint>
#include <functional>
#include <string_view>

namespace tarn::fw::log {

enum class Level : uint8_t { error, trace };

// Sets up the destination; later calls do nothing. Every entry point calls
// it, and error()/trace() call it too, so an early message is never lost.
void init_once();

void error(std::string_view message);
void trace(std::string_view message);

// A second receiver of every message, for tests and tools that need to see
// what was logged. An empty function removes it. Called under the logger's
// mutex: it must not log.
using Tap = std::function<void(Level, std::string_view)>;
void set_tap(Tap tap);

} // namespace tarn::fw::log
