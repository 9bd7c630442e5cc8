#include "framework/vst3/host_check.h"

#include <string>

#include "framework/log.h"

namespace tarn::fw::vst3 {
namespace {

void report(const char* what) noexcept {
    if constexpr (report_host_misuse) {
        try {
            log::error(std::string("VST3 host misbehaved: ") + what);
        } catch (...) {
            // Out of memory while reporting: the report is lost, the host is not.
        }
    }
}

}  // namespace

void HostCheck::on_main_thread(const char* what) {
    report_pending();
    report(what);
}

void HostCheck::on_audio_thread(const char* what) noexcept {
    // The first one waits to be reported; later ones are usually the same fault.
    const char* none = nullptr;
    pending_.compare_exchange_strong(none, what, std::memory_order_relaxed);
}

void HostCheck::report_pending() {
    if (const char* what = pending_.exchange(nullptr, std::memory_order_relaxed)) report(what);
}

}  // namespace tarn::fw::vst3
