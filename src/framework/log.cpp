#include "framework/log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace tarn::fw::log {
namespace {

struct Logger {
    std::once_flag setup;
    std::mutex mutex;    // guards out and tap
    FILE* out = nullptr; // stderr or the opened file
    Tap tap;

    // Runs when the host unloads the library (or at exit), so repeated loads
    // leave no memory or open file behind. A host may still destroy instances
    // from its own exit handlers after this: their lines go to standard error.
    ~Logger() {
        std::lock_guard lock(mutex);
        if (out != nullptr && out != stderr) std::fclose(out);
        out = stderr;
        tap = nullptr;
    }
};

Logger& logger() {
    static Logger instance;
    return instance;
}

bool names_stderr(std::string_view value) {
    if (value.empty()) return true;
    constexpr std::string_view word = "stderr";
    if (value.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = value[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != word[i]) return false;
    }
    return true;
}

void open_destination(Logger& l) {
    l.out = stderr;
    const char* path = std::getenv("TARN_LOG");
    if (path == nullptr || names_stderr(path)) return;
    // "e": the descriptor does not leak into processes the host starts.
    FILE* file = std::fopen(path, "ae");
    if (file == nullptr) {
        const int err = errno;
        std::fprintf(stderr, "Could not open log file '%s': %s; logging to standard error\n", path,
                     std::strerror(err));
        return;
    }
    l.out = file;
}

void write(Level level, std::string_view message) {
    Logger& l = logger();
    init_once();
    std::string line = level == Level::error ? "[error] " : "[trace] ";
    line.append(message);
    line.push_back('\n');
    std::lock_guard lock(l.mutex);
    std::fwrite(line.data(), 1, line.size(), l.out);
    std::fflush(l.out);
    if (l.tap) l.tap(level, message);
}

} // namespace

void init_once() {
    Logger& l = logger();
    std::call_once(l.setup, [&l] { open_destination(l); });
}

void error(std::string_view message) {
    write(Level::error, message);
}
void trace(std::string_view message) {
    write(Level::trace, message);
}

void set_tap(Tap tap) {
    Logger& l = logger();
    std::lock_guard lock(l.mutex);
    l.tap = std::move(tap);
}

} // namespace tarn::fw::log
