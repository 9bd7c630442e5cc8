#pragma once
// Calls a VST3 host makes against the protocol's call order (process before
// activation, arrangements changed while active, ...). The layer answers
// them with an error code and, in debug builds, reports them; it never
// crashes the host.
//
// The logger is never called on the audio thread: there the misuse is only
// recorded, and the next main-thread call reports it.

#include <atomic>

namespace tarn::fw::vst3 {

#ifdef NDEBUG
inline constexpr bool report_host_misuse = false;
#else
inline constexpr bool report_host_misuse = true;
#endif

class HostCheck {
public:
    // A misuse seen on the main thread: reported at once. [main-thread]
    void on_main_thread(const char* what);
    // A misuse seen on the audio thread: kept for the main thread. Wait-free.
    void on_audio_thread(const char* what) noexcept;
    // Reports what the audio thread kept. [main-thread]
    void report_pending();

private:
    std::atomic<const char*> pending_{nullptr};  // a string literal; set by the audio thread
};

}  // namespace tarn::fw::vst3
