#pragma once
// The plug-in's one process-wide logger.
//
// Writing a line takes no lock and allocates nothing: it is formatted on the
// stack and written with one system call (still I/O, so the audio thread
// never logs). Its state is constant-initialised and never destroyed, so a
// line is safe at any time, also while the library unloads; once the log
// file has been closed at unload or exit, lines go to standard error.
//
// Every byte of a message that is a control character, not ASCII, or a
// backslash is written as \xNN, so text from a host or a file cannot forge
// lines or terminal sequences.
//
// Destination, read once from the environment variable that init_once names:
// unset, empty or "stderr" (any case) is standard error; anything else is a
// file path, opened for appending and created when missing. When that file
// cannot be opened, one line naming the path and the reason goes to standard
// error and logging stays there. Before init_once, lines go to standard error.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace tarn::fw::log {

enum class Level : uint8_t { error, trace };

// The longest line written, newline included; longer ones end in "...".
inline constexpr std::size_t max_line_bytes = 1024;

// Sets up the destination from the environment variable `variable`; later
// calls do nothing. The plug-in's entry points call it first. [thread-safe]
void init_once(const char* variable);

// One line: the level, then `message` followed by `detail` (for example a
// text from the host), both escaped. [thread-safe]
void error(std::string_view message, std::string_view detail = {});
void trace(std::string_view message, std::string_view detail = {});

// A second receiver of every line (escaped, without the level and newline),
// for tests and tools that need to see what was logged. An empty function
// removes it. Called under a lock: it must not log. [thread-safe]
using Tap = std::function<void(Level, std::string_view)>;
void set_tap(Tap tap);

} // namespace tarn::fw::log
