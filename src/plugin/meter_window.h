#pragma once
// The audio thread's half of the meter feed: the window being folded and the
// producer end of the ring. Written only by the thread that activates and processes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "dsp/limiter.h"
#include "plugin/meter_feed.h"

namespace tarn {

// Samples per 4 ms record at fs: max(round(0.004 fs), 1), halves away from zero, saturating
// (a NaN or non-positive rate still gives one record per sample).
inline std::uint64_t meter_decimation(float fs) noexcept {
    const double n = std::round(0.004 * static_cast<double>(fs));
    if (!(n >= 1.0)) return 1;
    if (n >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(n);
}

class MeterWindow {
  public:
    MeterWindow() = default;
    explicit MeterWindow(MeterRing::Producer producer) : producer_(std::move(producer)) {}

    // Starts a fresh window for rate fs.
    void configure(float fs) noexcept {
        decimation_ = meter_decimation(fs);
        counter_ = 0;
        acc_ = MeterRecord{};
    }

    // Folds one metered sample: the driven inputs x and engine outputs y of the engine's
    // channels, the engine's report and the smoothed output gain. Every fold skips NaN
    // (a comparison with NaN is false). Pushes a record at the end of each window.
    void fold(const double* x, const double* y, std::size_t channels, const dsp::LimiterFrame& f,
              double output_gain) noexcept {
        const float g = static_cast<float>(output_gain);
        if (g == g) acc_.output_gain = g;
        for (std::size_t c = 0; c < channels; ++c) {
            const float v = static_cast<float>(x[c]);
            if (v < acc_.input_min) acc_.input_min = v;
            if (v > acc_.input_max) acc_.input_max = v;
        }
        for (std::size_t c = 0; c < channels; ++c) {
            const float v = static_cast<float>(y[c]);
            if (v < acc_.stage_out_min) acc_.stage_out_min = v;
            if (v > acc_.stage_out_max) acc_.stage_out_max = v;
        }
        raise(acc_.stage_in_peak, f.stage_in_peak);
        if (const float v = static_cast<float>(f.gain); v < acc_.env_gain_min)
            acc_.env_gain_min = v;
        raise(acc_.env_level_max, f.level);
        raise(acc_.band_low, f.band_low);
        raise(acc_.band_mid, f.band_mid);
        raise(acc_.band_high, f.band_high);
        if (++counter_ < decimation_) return;
        counter_ = 0;
        const MeterRecord done = acc_;
        acc_ = MeterRecord{};
        producer_.push(done); // a full ring drops it: the editor shows a gap, never stale data
    }

    std::uint64_t counter() const noexcept { return counter_; }
    std::uint64_t decimation() const noexcept { return decimation_; }

  private:
    static void raise(float& acc, double value) noexcept {
        const float v = static_cast<float>(value);
        if (v > acc) acc = v;
    }

    MeterRecord acc_;                // the window being folded
    std::uint64_t counter_ = 0;      // samples folded into acc_
    std::uint64_t decimation_ = 192; // samples per record (4 ms at 48 kHz until activation)
    MeterRing::Producer producer_;   // audio thread's end of the ring
};

} // namespace tarn
