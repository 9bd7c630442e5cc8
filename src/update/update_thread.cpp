#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include "update/check_options.h"
#include "update/https_get.h"
#include "update/update_check.h"
#include "update/version.h"

namespace tarn::update {
namespace {

// Everything the check shares, in one object of static storage duration in
// this library. A host may unload the plug-in's library (dlclose) while the
// check still runs; the destructor runs then, before the code is unmapped,
// and must not return while the thread can still execute any of it. So the
// thread stays joinable, and the destructor cancels the request and joins.
// The join is prompt even while a name lookup hangs: libcurl leaves the
// lookup to its own thread, and libcurl stays mapped for it.
class UpdateState {
public:
    ~UpdateState() {
        started_.store(true);  // no thread starts from now on
        cancellation_.cancel();
        const std::lock_guard lock(thread_mutex_);
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    bool started() const { return started_.load(); }

    bool start(CheckOptions options) {
        if (started_.exchange(true)) {
            return false;
        }
        keep_libcurl_mapped();
        const std::lock_guard lock(thread_mutex_);
        try {
            thread_ = std::thread([this, options = std::move(options)] { run(options); });
        } catch (const std::system_error&) {
            return false;  // no thread, no check, no notice: silently
        }
        return true;
    }

    std::optional<std::string> latest() const {
        const std::lock_guard lock(slot_mutex_);
        return slot_;
    }

private:
    void run(const CheckOptions& options) {
#ifdef __APPLE__
        pthread_setname_np("tarn-update");
#else
        pthread_setname_np(pthread_self(), "tarn-update");
#endif
        auto result = check_for_update(options, &cancellation_);
        if (result) {
            const std::lock_guard lock(slot_mutex_);
            slot_ = std::move(result);
        }
    }

    std::atomic<bool> started_{false};  // swapped by the first start
    Cancellation cancellation_;          // set by the destructor
    std::mutex thread_mutex_;            // guards thread_
    std::thread thread_;                 // the check; joined by the destructor
    mutable std::mutex slot_mutex_;      // guards slot_
    std::optional<std::string> slot_;    // written once by the thread, read by editor frames
};

UpdateState state;

}  // namespace

void start_update_check() {
    if (state.started()) return;  // spares the environment look-ups of every later window
    if (turned_off(std::getenv("TARN_UPDATE_CHECK"))) return;
    state.start(default_check_options());
}

bool turned_off(const char* setting) {
    if (setting == nullptr) return false;
    const std::string_view value(setting);
    return value == "off" || value == "0";
}

bool start_update_check_with(CheckOptions options) { return state.start(std::move(options)); }

std::optional<std::string> newer_release() {
    auto latest = state.latest();
    if (!latest || !is_newer(*latest, TARN_VERSION)) {
        return std::nullopt;
    }
    return latest;
}

}  // namespace tarn::update
