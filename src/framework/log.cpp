#include "framework/log.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "framework/log_line.h"

namespace tarn::fw::log {
namespace {

// Everything the logger keeps. Constant-initialised and trivially
// destructible: no destructor ever ends it, so it serves every line up to
// the last instruction of the unload or exit.
struct State {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER; // guards set_up and tap
    std::atomic<int> fd{STDERR_FILENO};                // where lines go
    std::atomic<int> writers{0};                       // lines being written now
    std::atomic<bool> tapped{false};                   // tap is set
    bool set_up = false;
    Tap* tap = nullptr;
};
constinit State state;
static_assert(std::is_trivially_destructible_v<State>);

class Locked {
  public:
    Locked() { pthread_mutex_lock(&state.mutex); }
    ~Locked() { pthread_mutex_unlock(&state.mutex); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Closes the log file when the library unloads (or at exit), after sending
// new lines to standard error and waiting for any line still under way.
struct FileCloser {
    ~FileCloser() {
        const int fd = state.fd.exchange(STDERR_FILENO);
        while (state.writers.load() != 0)
            sched_yield();
        if (fd != STDERR_FILENO) ::close(fd);
    }
};

bool names_stderr(std::string_view value) {
    constexpr std::string_view word = "stderr";
    if (value.empty()) return true;
    if (value.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = value[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != word[i]) return false;
    }
    return true;
}

void open_destination(const char* variable) {
    const char* path = variable == nullptr ? nullptr : std::getenv(variable);
    if (path == nullptr || names_stderr(path)) return;
    // Close-on-exec: the descriptor does not leak into processes the host starts.
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno;
        Line line;
        line.raw("Could not open log file '");
        line.escaped(path);
        line.raw("': ");
        line.raw(std::strerror(err));
        line.raw("; logging to standard error");
        write_all(STDERR_FILENO, line.finish());
        return;
    }
    static FileCloser closer; // destroyed before any exit handler registered earlier runs
    state.fd.store(fd);
}

void write(Level level, std::string_view message, std::string_view detail) {
    constexpr std::size_t prefix = 8;
    Line line;
    line.raw(level == Level::error ? "[error] " : "[trace] ");
    line.escaped(message);
    line.escaped(detail);
    const std::string_view text = line.finish();
    // One write per line, so lines of several threads never interleave.
    state.writers.fetch_add(1);
    write_all(state.fd.load(), text);
    state.writers.fetch_sub(1);
    if (state.tapped.load()) {
        const Locked lock;
        if (state.tap != nullptr)
            (*state.tap)(level, text.substr(prefix, text.size() - prefix - 1));
    }
}

} // namespace

void init_once(const char* variable) {
    const Locked lock;
    if (state.set_up) return;
    state.set_up = true;
    open_destination(variable);
}

void error(std::string_view message, std::string_view detail) {
    write(Level::error, message, detail);
}
void trace(std::string_view message, std::string_view detail) {
    write(Level::trace, message, detail);
}

void set_tap(Tap tap) {
    Tap* const next = tap ? new Tap(std::move(tap)) : nullptr;
    const Locked lock;
    delete state.tap;
    state.tap = next;
    state.tapped.store(next != nullptr);
}

} // namespace tarn::fw::log
