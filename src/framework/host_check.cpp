#include "framework/host_check.h"

#include <string>

#include "framework/log.h"

namespace tarn::fw {

void HostCheck::report(const char* what) const noexcept {
    if constexpr (report_host_misuse) {
        try {
            log::error(std::string(protocol_) + " host misbehaved: " + what);
        } catch (...) {
            // Out of memory while reporting: the report is lost, the host is not.
        }
    }
}

void HostCheck::on_main_thread(const char* what) {
    report_pending();
    report(what);
}

void HostCheck::on_audio_thread(const char* what) noexcept {
    // Keeps the first one until it is reported; later ones are usually the same fault.
    const char* none = nullptr;
    pending_.compare_exchange_strong(none, what, std::memory_order_relaxed);
}

void HostCheck::report_pending() {
    if (const char* what = pending_.exchange(nullptr, std::memory_order_relaxed)) report(what);
}

}  // namespace tarn::fw
