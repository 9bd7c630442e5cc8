#pragma once

#include "dsp/envelope_limiter.h"
#include "dsp/limiter_settings.h"
#include "dsp/residual.h"
#include "dsp/saturator.h"
#include "dsp/shaper.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace tarn::dsp {

// What the engine reports for one sample.
struct LimiterFrame {
    double gain = 1.0;     // envelope gain applied; 1 while the envelope is off
    double level = 0.0;    // envelope detector level, linear
    double band_low = 0.0; // band envelopes; 0 unless the detector is "Per band"
    double band_mid = 0.0;
    double band_high = 0.0;
    double stage_in_peak = 0.0; // largest |stage input| over the channels (NaN skipped)
};

// The signal path after the drive: the linked envelope gain, then per channel either the
// saturator stage or the residual stage. Owns every piece of signal state of that path.
// Nothing allocates after construction: update() and reset() may run on the audio thread.
class Limiter {
  public:
    // channels is 1 or 2; fs in Hz, fixed for the engine's life.
    Limiter(std::size_t channels, const LimiterSettings& settings, double fs);

    // Applies a new record. Only these changes clear state: the stage choice (saturator
    // offsets and residual filters), switching the envelope off (envelope), the detector
    // (envelope) and the topology (residual filters). Everything else recomputes curves
    // and coefficients and keeps the signal state, so an equal record changes nothing.
    void update(const LimiterSettings& settings);

    // Clears the signal state; settings and coefficients stay.
    void reset();

    // One sample of every channel, in place (frame holds channels() samples). Under the
    // threshold with the envelope off or at rest, every sample passes bit for bit.
    LimiterFrame process_frame(double* frame) {
        return channels_ == 2 ? process_frame<2>(frame) : process_frame<1>(frame);
    }
    // The same for a caller that knows the channel count: N must equal channels().
    template <std::size_t N> LimiterFrame process_frame(double* frame);

    // Frames most one process_run() call takes.
    static constexpr std::size_t run_capacity = EnvelopeLimiter::run_capacity;
    // n frames (n <= run_capacity) of N planar channels, x[c][i] in, y[c][i] out (separate
    // buffers), exactly as n calls of process_frame<N>(). Returns their reports folded as
    // the meters fold them: the smallest gain, the largest of every other field. The
    // envelope goes through the whole run first, with its state held in registers, then
    // the stage frame by frame.
    template <std::size_t N>
    LimiterFrame process_run(const double* const* x, double* const* y, std::size_t n);

    // Whether every frame whose driven samples are all at or under the threshold now comes
    // out bit for bit and changes no state but the "Peak hold" detector's: the envelope off
    // or at rest, no saturator offset left, the residual filters empty.
    bool at_rest() const;
    // Advances the engine over frames as at_rest() describes, given each frame's largest
    // |sample| before the drive gain; returns the largest envelope level they report.
    double rest(std::span<const float> peaks, double drive) {
        return settings_.envelope_on ? envelope_.rest(peaks, drive) : 0.0;
    }

    std::size_t channels() const { return channels_; }
    const LimiterSettings& settings() const { return settings_; }
    const Shaper& shaper() const { return shaper_; }
    double offset(std::size_t c) const { return offsets_[c]; }
    const EnvelopeLimiter& envelope() const { return envelope_; }
    const ResidualStage& residual() const { return residual_; }

  private:
    EnvelopeLimiter envelope_;    // linked across channels
    ResidualStage residual_;      // per-channel filters and the three cell curves
    std::vector<double> offsets_; // saturator offsets, one per channel
    LimiterSettings settings_;    // in force
    Shaper shaper_;               // the saturator's curve
    std::size_t channels_;        // 1 or 2, fixed at construction
    double offset_coef_;          // 10 Hz one-pole of the offsets, 1 - e^(-2 pi 10 / fs)
    std::array<EnvelopeStep, run_capacity> steps_; // process_run's envelope steps

    template <std::size_t N>
    LimiterFrame peak_hold_run(const double* const* x, double* const* y, std::size_t n);

    // Whether the stage is the saturator's curve alone and stays so: symmetric, every
    // offset 0.
    bool pure_curve() const {
        if (settings_.residual || !shaper_.is_symmetric()) return false;
        for (double o : offsets_)
            if (o != 0.0) return false;
        return true;
    }

    // The stage for one frame of N channels after an envelope gain g: y[c] from x[c];
    // returns the largest |stage input| (NaN skipped).
    template <std::size_t N> double stage_frame(const double* x, double* y, double g);
};

template <std::size_t N> inline double Limiter::stage_frame(const double* x, double* y, double g) {
    // A gain of exactly 1 is not applied, so at rest the stage sees the sample itself.
    const bool residual = settings_.residual;
    double peak = 0.0;
#pragma GCC unroll 2
    for (std::size_t c = 0; c < N; ++c) {
        const double s = g == 1.0 ? x[c] : g * x[c];
        const double a = std::fabs(s);
        if (a > peak) peak = a; // false for NaN: skipped
        y[c] = residual ? residual_.process(c, s)
                        : saturator_stage(shaper_, s, offsets_[c], offset_coef_);
    }
    return peak;
}

// Inline so that a per-sample caller pays no call for the pass-through or for the "Peak
// hold" envelope; the heavy parts ("Per band", curve above the threshold, offset tracking,
// residual filters) are out of line.
template <std::size_t N> inline LimiterFrame Limiter::process_frame(double* frame) {
    static_assert(N == 1 || N == 2);
    // The envelope sees the driven frame before any stage; its gain is for this frame.
    LimiterFrame out;
    if (settings_.envelope_on) {
        const EnvelopeStep e =
            envelope_.process(std::span<const double>(frame, N), settings_.threshold);
        out = LimiterFrame{e.gain, e.level, e.band_low, e.band_mid, e.band_high, 0.0};
    }
    // The outputs are written back only at the end: a store through frame could otherwise
    // alias the engine's state and make every channel reload it. The meters see the
    // largest sample the stage was handed.
    double y[N];
    out.stage_in_peak = stage_frame<N>(frame, y, out.gain);
    for (std::size_t c = 0; c < N; ++c)
        frame[c] = y[c];
    return out;
}

template <std::size_t N>
LimiterFrame Limiter::process_run(const double* const* x, double* const* y, std::size_t n) {
    static_assert(N == 1 || N == 2);
    const bool envelope = settings_.envelope_on;
    if (envelope && !envelope_.per_band() && pure_curve()) return peak_hold_run<N>(x, y, n);
    const EnvelopeStep e = envelope
                               ? envelope_.process_run(x, N, n, settings_.threshold, steps_.data())
                               : EnvelopeStep{};
    // The largest stage input, over even and odd frames apart so that no compare waits on
    // the one before.
    double peaks[2] = {0.0, 0.0};
    if (pure_curve()) {
        // The symmetric saturator with no offset left keeps none for the whole run: the
        // stage is the curve alone, and under the threshold the sample itself.
        const double t = shaper_.threshold();
        for (std::size_t i = 0; i < n; ++i) {
            const double g = envelope ? steps_[i].gain : 1.0;
            double& peak = peaks[i & 1];
            for (std::size_t c = 0; c < N; ++c) {
                // g * x is x itself when g is exactly 1.
                const double v = g * x[c][i];
                const double a = std::fabs(v);
                peak = a > peak ? a : peak;
                y[c][i] = t >= a ? v : shaper_.bend(v);
            }
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            double in[N], out[N];
            for (std::size_t c = 0; c < N; ++c)
                in[c] = x[c][i];
            const double peak = stage_frame<N>(in, out, envelope ? steps_[i].gain : 1.0);
            for (std::size_t c = 0; c < N; ++c)
                y[c][i] = out[c];
            peaks[i & 1] = peak > peaks[i & 1] ? peak : peaks[i & 1];
        }
    }
    const double peak = peaks[1] > peaks[0] ? peaks[1] : peaks[0];
    return {e.gain, e.level, e.band_low, e.band_mid, e.band_high, peak};
}

// "Peak hold" and the pure curve, the most common case, in one loop: the stage's work for
// a frame runs while the gain's chain of dependencies waits, instead of after the whole run.
template <std::size_t N>
LimiterFrame Limiter::peak_hold_run(const double* const* x, double* const* y, std::size_t n) {
    EnvelopeLimiter::PeakHoldRun run(envelope_);
    const double t = shaper_.threshold();
    double gain = 1.0, level = 0.0, peaks[2] = {0.0, 0.0};
    for (std::size_t i = 0; i < n; ++i) {
        double e = 0.0;
        for (std::size_t c = 0; c < N; ++c) {
            const double a = std::fabs(x[c][i]);
            if (a > e) e = a; // false for NaN: skipped
        }
        const EnvelopeStep s = run.step(e, t);
        gain = s.gain < gain ? s.gain : gain;
        level = s.level > level ? s.level : level;
        double& peak = peaks[i & 1];
        for (std::size_t c = 0; c < N; ++c) {
            const double v = s.gain * x[c][i]; // x itself when the gain is exactly 1
            const double a = std::fabs(v);
            peak = a > peak ? a : peak;
            y[c][i] = t >= a ? v : shaper_.bend(v);
        }
    }
    run.finish(envelope_);
    return {gain, level, 0.0, 0.0, 0.0, peaks[1] > peaks[0] ? peaks[1] : peaks[0]};
}

// The two groups of the record that the envelope limiter and the residual stage take.
EnvelopeSettings envelope_settings(const LimiterSettings& s);
ResidualSettings residual_settings(const LimiterSettings& s);

} // namespace tarn::dsp
