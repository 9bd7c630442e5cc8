#pragma once
// The Tarn plug-in object's audio side, independent of any host protocol: the CLAP and
// VST3 layers only translate their calls into these.
//
// Threads: activate, reset and process are serialised by the protocol layer (never two
// at once); process runs on the audio thread and never allocates, locks or fails.
// params() and meter_feed() are shared with the host layer and the editor.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "dsp/limiter.h"
#include "dsp/limiter_settings.h"
#include "plugin/meter_feed.h"
#include "plugin/meter_window.h"

namespace tarn {

class TarnParams;

class TarnPlugin {
  public:
    // All parameters at their defaults, the meter ring and feed; no engine yet, so process
    // passes audio through untouched until the first activation.
    TarnPlugin();
    ~TarnPlugin();
    TarnPlugin(const TarnPlugin&) = delete;
    TarnPlugin& operator=(const TarnPlugin&) = delete;

    // [thread-safe] Shared with the host layer and the editor.
    const std::shared_ptr<TarnParams>& params() const { return params_; }
    const std::shared_ptr<MeterFeed>& meter_feed() const { return feed_; }
    bool is_active() const { return engine_.has_value(); }

    // [main-thread & !active] Builds a fresh engine for fs (Hz) and the main layout's
    // channel count (capped to 1..2), restarts the meter window and sets every glide.
    void activate(float fs, std::uint32_t channels);
    // [audio-thread & active] Clears the engine's signal state and restarts the 20 ms start
    // ramp; settings, output gain and bypass position stay.
    void reset();
    // [audio-thread & active] The output gain, the bypass fade and the drive start at the
    // values in force, as an activation with them would: for values that arrive with the
    // first block rather than before activation.
    void settle();
    // [audio-thread & active & processing] Processes channel_count buffers of frames samples
    // in place. Buffers beyond those the engine writes keep their input; in those it writes,
    // samples that are not audio are first made silence (plugin/input_guard.h).
    void process(float* const* channels, std::uint32_t channel_count, std::uint32_t frames);

  private:
    // What one call reads once, before its first sample.
    struct Block {
        float* io[2] = {nullptr, nullptr}; // buffers of the engine's channels; null = absent
        std::uint32_t written = 0;         // leading buffer channels read and written (0..E)
        double target_gain = 1.0;          // G, linear
        bool removed = false;              // listen to what the engine took off
        bool bypass = false;               // fade toward the untouched input
        bool drive_ramping = true;         // the drive smoother has steps left
    };
    template <std::size_t E>
    void dispatch(const Block& block, std::uint32_t begin, std::uint32_t frames, bool metering,
                  bool steady);
    template <std::size_t E, bool Metering> void run(const Block& block, std::uint32_t frames);
    // A steady call from frame begin on, a run of frames at a time (steady_path.cpp).
    template <std::size_t E, bool Metering>
    void run_steady(const Block& block, std::uint32_t begin, std::uint32_t frames);
    // The leading frames of a steady block that the engine at rest passes untouched, done
    // at once (quiet_path.cpp); returns how many.
    std::uint32_t pass_quiet(const Block& block, std::uint32_t frames, bool metering);
    void pass_quiet_run(const Block& block, std::uint32_t at, std::uint32_t n, bool metering);

    std::shared_ptr<TarnParams> params_;  // shared with host layer and editor
    std::shared_ptr<MeterFeed> feed_;     // shared with the editor
    MeterWindow meter_;                   // window being folded; producer end of the ring
    std::optional<dsp::Limiter> engine_;  // absent until the first activation
    dsp::LimiterSettings settings_cache_; // settings last handed to the engine
    std::uint32_t engine_channels_ = 1;   // E, fixed at activation

    double output_gain_ = 1.0; // linear, follows its target through a one-pole
    double output_coef_ = 1.0; // one-pole coefficient of the output gain (20 ms)
    double bypass_mix_ = 0.0;  // 0 = processed, 1 = untouched input
    double bypass_step_ = 1.0; // bypass_mix_ change per sample (20 ms ramp)
    double start_ramp_ = 1.0;  // start ramp position; 0 after activation and reset
    double start_step_ = 1.0;  // start ramp change per sample (20 ms)
    double drive_db_ = 0.0;    // last drive in dB turned into drive_gain_
    double drive_gain_ = 1.0;  // 10^(drive_db_ / 20), kept while the drive holds still
    double target_db_ = std::numeric_limits<double>::quiet_NaN(); // output volume last seen
    double target_gain_ = 1.0;                                    // 10^(target_db_ / 20)
    std::array<float, 256> peaks_{}; // the block path's frame peaks, a run at a time
    // The steady path's run: driven input and engine output per channel.
    using Run = std::array<double, dsp::Limiter::run_capacity>;
    Run run_x_[2]{}, run_y_[2]{};
};

} // namespace tarn
