#pragma once
// The audio thread's half of the meter feed: the window being folded and the
// producer end of the ring. Written only by the thread that activates and processes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
        acc_ = Accumulator{};
    }

    // Folds one metered sample: the driven inputs x and engine outputs y of the engine's
    // channels, the engine's report and the smoothed output gain. Every fold skips NaN
    // (a comparison with NaN is false). Pushes a record at the end of each window.
    void fold(const double* x, const double* y, std::size_t channels, const dsp::LimiterFrame& f,
              double output_gain) noexcept {
        if (output_gain == output_gain) acc_.v[output_gain_field] = output_gain;
        for (std::size_t c = 0; c < channels; ++c) {
            lower(acc_.v[0], x[c]);
            raise(acc_.v[1], x[c]);
        }
        for (std::size_t c = 0; c < channels; ++c) {
            lower(acc_.v[3], y[c]);
            raise(acc_.v[4], y[c]);
        }
        raise(acc_.v[2], f.stage_in_peak);
        lower(acc_.v[5], f.gain);
        raise(acc_.v[6], f.level);
        raise(acc_.v[7], f.band_low);
        raise(acc_.v[8], f.band_mid);
        raise(acc_.v[9], f.band_high);
        if (++counter_ < decimation_) return;
        counter_ = 0;
        const MeterRecord done = acc_.record();
        acc_ = Accumulator{};
        producer_.push(done); // a full ring drops it: the editor shows a gap, never stale data
    }

    std::uint64_t counter() const noexcept { return counter_; }
    std::uint64_t decimation() const noexcept { return decimation_; }

  private:
    static constexpr std::size_t fields = 11;
    static constexpr std::size_t output_gain_field = 10;

    // The window folded in f64, in MeterRecord's field order. Rounding to f32 never
    // decreases a value's order (a <= b gives f32(a) <= f32(b)), so the minimum or maximum
    // rounded once at the end equals the fold of the rounded values, bit for bit, and the
    // per-sample work is a compare and a select per field.
    struct Accumulator {
        double v[fields] = {std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            0.0,
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            1.0,
                            0.0,
                            0.0,
                            0.0,
                            0.0,
                            1.0};
        MeterRecord record() const noexcept {
            MeterRecord r;
            float* out = &r.input_min;
            for (std::size_t i = 0; i < fields; ++i)
                out[i] = static_cast<float>(v[i]);
            return r;
        }
    };

    static void lower(double& acc, double v) noexcept { acc = v < acc ? v : acc; }
    static void raise(double& acc, double v) noexcept { acc = v > acc ? v : acc; }

    Accumulator acc_;                // the window being folded
    std::uint64_t counter_ = 0;      // samples folded into acc_
    std::uint64_t decimation_ = 192; // samples per record (4 ms at 48 kHz until activation)
    MeterRing::Producer producer_;   // audio thread's end of the ring
};

} // namespace tarn
