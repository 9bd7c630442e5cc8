#pragma once
// Calls a host makes against its protocol's threading and call-order rules
// (process while inactive, activate twice, ...). The protocol layer refuses
// such a call or makes it harmless, and in debug builds reports it; it never
// crashes the host.
//
// The logger is never called on the audio thread: there the misuse is only
// recorded, and the next main-thread call reports it.

#include <atomic>

namespace tarn::fw {

#ifdef NDEBUG
inline constexpr bool report_host_misuse = false;
#else
inline constexpr bool report_host_misuse = true;
#endif

class HostCheck {
public:
    // protocol names the layer in each report ("CLAP", "VST3"); a string literal.
    explicit HostCheck(const char* protocol) noexcept : protocol_(protocol) {}

    // A misuse seen on the main thread: reported at once. [main-thread]
    void on_main_thread(const char* what);
    // A misuse seen on the audio thread: kept for the main thread. Wait-free.
    void on_audio_thread(const char* what) noexcept;
    // Reports what the audio thread kept. [main-thread]
    void report_pending();

private:
    void report(const char* what) const noexcept;

    const char* protocol_;                       // a string literal
    std::atomic<const char*> pending_{nullptr};  // a string literal; set by the audio thread
};

}  // namespace tarn::fw
