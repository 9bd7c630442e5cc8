#pragma once
// The audio thread's half of the meter feed: the window being folded and the
// producer end of the ring. Written only by the thread that activates and processes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#define TARN_METER_SSE2 1
#endif

#include "dsp/limiter.h"
#include "plugin/meter_feed.h"

namespace tarn {

// The fold reads the report's band fields as two pairs.
static_assert(offsetof(dsp::LimiterFrame, band_low) == offsetof(dsp::LimiterFrame, level) + 8 &&
              offsetof(dsp::LimiterFrame, band_high) == offsetof(dsp::LimiterFrame, band_mid) + 8);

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
        acc_.fold(x, y, channels, f, output_gain);
        if (++counter_ < decimation_) return;
        counter_ = 0;
        const MeterRecord done = acc_.record();
        acc_ = Accumulator{};
        producer_.push(done); // a full ring drops it: the editor shows a gap, never stale data
    }

    // Folds n samples at once, n at most room(): x and y the smallest and largest driven
    // input and engine output among them (with the signs the one-by-one fold keeps), f
    // their reports folded (gain the smallest, every other field the largest). The same
    // record as folding them one by one.
    void fold_run(const double (&x)[2], const double (&y)[2], const dsp::LimiterFrame& f,
                  double output_gain, std::uint64_t n) noexcept {
        acc_.fold(x, y, 2, f, output_gain);
        counter_ += n;
        if (counter_ < decimation_) return;
        counter_ = 0;
        const MeterRecord done = acc_.record();
        acc_ = Accumulator{};
        producer_.push(done);
    }

    // Samples the window being folded still takes.
    std::uint64_t room() const noexcept { return decimation_ - counter_; }

    std::uint64_t counter() const noexcept { return counter_; }
    std::uint64_t decimation() const noexcept { return decimation_; }

  private:
    static constexpr double big = std::numeric_limits<float>::max();

    static double lower(double acc, double v) noexcept { return v < acc ? v : acc; }
    static double raise(double acc, double v) noexcept { return v > acc ? v : acc; }

    // The window folded in f64. Rounding to f32 never reverses an order (a <= b gives
    // f32(a) <= f32(b)), so the minimum or maximum rounded once per record equals the fold
    // of the rounded values, bit for bit, at a compare and select per field and sample.
    // The fields travel in pairs through SSE2 (min/max of (v, acc) keep acc when v is
    // NaN, as the scalar compare does).
    struct Accumulator {
#ifdef TARN_METER_SSE2
        __m128d in_out_min = _mm_set_pd(big, big);   // input_min, stage_out_min
        __m128d in_out_max = _mm_set_pd(-big, -big); // input_max, stage_out_max
        __m128d level_low = _mm_setzero_pd();        // env_level_max, band_low
        __m128d mid_high = _mm_setzero_pd();         // band_mid, band_high
#else
        double in_out_min[2] = {big, big};
        double in_out_max[2] = {-big, -big};
        double level_low[2] = {0.0, 0.0};
        double mid_high[2] = {0.0, 0.0};
#endif
        double stage_in_peak = 0.0;
        double env_gain_min = 1.0;
        double output_gain = 1.0;

        void fold(const double* x, const double* y, std::size_t channels,
                  const dsp::LimiterFrame& f, double gain) noexcept {
            if (gain == gain) output_gain = gain;
#ifdef TARN_METER_SSE2
            for (std::size_t c = 0; c < channels; ++c) {
                const __m128d v = _mm_unpacklo_pd(_mm_load_sd(x + c), _mm_load_sd(y + c));
                in_out_min = _mm_min_pd(v, in_out_min);
                in_out_max = _mm_max_pd(v, in_out_max);
            }
            level_low = _mm_max_pd(_mm_loadu_pd(&f.level), level_low);
            mid_high = _mm_max_pd(_mm_loadu_pd(&f.band_mid), mid_high);
#else
            for (std::size_t c = 0; c < channels; ++c) {
                in_out_min[0] = lower(in_out_min[0], x[c]);
                in_out_min[1] = lower(in_out_min[1], y[c]);
                in_out_max[0] = raise(in_out_max[0], x[c]);
                in_out_max[1] = raise(in_out_max[1], y[c]);
            }
            level_low[0] = raise(level_low[0], f.level);
            level_low[1] = raise(level_low[1], f.band_low);
            mid_high[0] = raise(mid_high[0], f.band_mid);
            mid_high[1] = raise(mid_high[1], f.band_high);
#endif
            stage_in_peak = raise(stage_in_peak, f.stage_in_peak);
            env_gain_min = lower(env_gain_min, f.gain);
        }

        MeterRecord record() const noexcept {
            double lo[2], hi[2], ll[2], mh[2];
#ifdef TARN_METER_SSE2
            _mm_storeu_pd(lo, in_out_min);
            _mm_storeu_pd(hi, in_out_max);
            _mm_storeu_pd(ll, level_low);
            _mm_storeu_pd(mh, mid_high);
#else
            std::memcpy(lo, in_out_min, sizeof lo);
            std::memcpy(hi, in_out_max, sizeof hi);
            std::memcpy(ll, level_low, sizeof ll);
            std::memcpy(mh, mid_high, sizeof mh);
#endif
            auto f32 = [](double v) { return static_cast<float>(v); };
            return {f32(lo[0]), f32(hi[0]),        f32(stage_in_peak), f32(lo[1]),
                    f32(hi[1]), f32(env_gain_min), f32(ll[0]),         f32(ll[1]),
                    f32(mh[0]), f32(mh[1]),        f32(output_gain)};
        }
    };

    Accumulator acc_;                // the window being folded
    std::uint64_t counter_ = 0;      // samples folded into acc_
    std::uint64_t decimation_ = 192; // samples per record (4 ms at 48 kHz until activation)
    MeterRing::Producer producer_;   // audio thread's end of the ring
};

} // namespace tarn
