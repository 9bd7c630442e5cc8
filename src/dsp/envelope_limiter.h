#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "dsp/band_state.h"
#include "dsp/lanes.h"

namespace tarn::dsp {

// The envelope group of the engine settings.
struct EnvelopeSettings {
    double attack = 0.003;  // s; also the gain's rise time with "Per band"
    double release = 0.150; // s; the gain's rise time with "Peak hold"
    double hold = 0.030;    // s; "Peak hold" only
    double periods = 3.0;   // band release, in periods of each band's reference frequency
    bool per_band = false;  // detector: false "Peak hold", true "Per band"

    bool operator==(const EnvelopeSettings&) const = default;
};

// What one step of the envelope limiter reports.
struct EnvelopeStep {
    double gain = 1.0;     // linear gain to apply to this frame, 0 < gain <= 1
    double level = 0.0;    // detector level (linear amplitude)
    double band_low = 0.0; // band envelopes of the deciding channel; 0 with "Peak hold"
    double band_mid = 0.0;
    double band_high = 0.0;
};

// The engine's slow gain stage: detects a level, glides one linked gain
// toward threshold/level. No look-ahead: the gain computed from a frame is
// meant for that same frame. Nothing allocates after construction.
class EnvelopeLimiter {
  public:
    // Reference frequencies of the band releases (Hz): low, mid, high band.
    static constexpr std::array<double, 3> band_reference{20.0, 150.0, 1500.0};

    // channels is 1 or 2; fs in Hz, fixed for the limiter's life.
    EnvelopeLimiter(std::size_t channels, const EnvelopeSettings& settings, double fs);

    // New settings; a change of detector resets first, anything else keeps
    // the gain, the held level, the hold counter and the band states.
    void update(const EnvelopeSettings& settings);

    // Gain back to 1, detectors and band filters empty; settings and
    // coefficients stay.
    void reset();

    // One frame (one sample per channel; extra samples beyond the channel
    // states are ignored by "Per band", "Peak hold" looks at channels 0 and 1)
    // against the threshold T as a linear amplitude. "Peak hold" is inline:
    // the engine calls it for every frame, mostly at rest.
    EnvelopeStep process(std::span<const double> frame, double threshold) {
        if (settings_.per_band) return per_band_step(frame, threshold);
        const double level = peak_hold_level(frame);
        return EnvelopeStep{glide(level, threshold, release_coef_), level, 0.0, 0.0, 0.0};
    }

    // Frames most one process_run() call takes.
    static constexpr std::size_t run_capacity = 256;
    // n frames (n <= run_capacity) of planar input x[0..channels)[0..n), exactly as n calls of
    // process(), steps[i] each one's result; returns them folded (see fold()). "Peak hold" keeps
    // its state in registers for the run.
    EnvelopeStep process_run(const double* const* x, std::size_t channels, std::size_t n,
                             double threshold, EnvelopeStep* steps);
    // The "Peak hold" detector and the gain over a run of frames, its state in locals so
    // that the compiler keeps it in registers: step() is peak_hold_level() and glide() on a
    // frame's peak e. Built from the limiter at the start of the run; finish() stores the
    // state back.
    class PeakHoldRun {
      public:
        explicit PeakHoldRun(const EnvelopeLimiter& e)
            : held_(e.held_), gain_(e.gain_), counter_(e.hold_counter_),
              hold_(e.hold_samples_), coefs_{e.attack_coef_, e.release_coef_},
              rest_of_{1.0 - e.attack_coef_, 1.0 - e.release_coef_}, rest_holds_(e.rest_holds_) {}

        EnvelopeStep step(double e, double threshold) {
            double level;
            if (e >= held_) {
                held_ = level = e;
                counter_ = hold_;
            } else if (e >= dead_band * held_) {
                counter_ = hold_;
                level = held_;
            } else if (counter_ > 0) {
                --counter_;
                level = held_;
            } else {
                held_ = level = e;
            }
            if (gain_ == 1.0 && threshold >= level && rest_holds_) return {1.0, level};
            // gain_step() with both coefficients at once and the choice after, so that the
            // compare does not wait for the previous gain and then delay the step.
            const double target = threshold >= level ? 1.0 : threshold / level;
            const f64x2 next = rest_of_ * target + coefs_ * gain_;
            const double g = target < gain_ ? next[0] : next[1];
            gain_ = 1.0 - g < unity_snap && target == 1.0 ? 1.0 : g;
            return {gain_, level};
        }

        void finish(EnvelopeLimiter& e) const {
            e.held_ = held_;
            e.gain_ = gain_;
            e.hold_counter_ = counter_;
        }

      private:
        double held_, gain_;
        std::uint32_t counter_, hold_;
        f64x2 coefs_, rest_of_; // falling (attack) and rising (release) coefficients
        bool rest_holds_;
    };
    bool per_band() const { return settings_.per_band; }

    // Two steps as the meters fold them: the smaller gain, the larger of every other field.
    static EnvelopeStep fold(const EnvelopeStep& a, const EnvelopeStep& b) {
        auto top = [](double u, double v) { return v > u ? v : u; };
        return {b.gain < a.gain ? b.gain : a.gain, top(a.level, b.level),
                top(a.band_low, b.band_low), top(a.band_mid, b.band_mid),
                top(a.band_high, b.band_high)};
    }

    // Whether a frame whose peak is at or under the threshold T leaves the gain at exactly 1:
    // "Peak hold" with the gain at 1 and a held level at or under T. "Per band" never rests:
    // its filters move with every sample.
    bool at_rest(double threshold) const {
        return !settings_.per_band && gain_ == 1.0 && rest_holds_ && held_ <= threshold;
    }

    // Advances the "Peak hold" detector over frames whose peaks drive * peaks[i] (the
    // largest |sample| of each frame as process() sees it) are all at or under the
    // threshold, exactly as process() would, the gain staying at rest. Returns the largest
    // level those steps report (0 for none). Only while at_rest().
    double rest(std::span<const float> peaks, double drive);

    std::size_t channels() const { return bands_.size(); }
    const EnvelopeSettings& settings() const { return settings_; }
    double gain() const { return gain_; }
    double attack_coef() const { return attack_coef_; }
    double release_coef() const { return release_coef_; }
    const std::array<double, 3>& band_coef() const { return band_coef_; }
    std::uint32_t hold_samples() const { return hold_samples_; }

  private:
    // A peak that stays within this fraction of the held one counts as the
    // same level and restarts the hold.
    static constexpr double dead_band = 0.9999;
    // A gain this close to unity on its way back becomes exactly 1, so the
    // engine stops multiplying and idle samples pass bit for bit.
    static constexpr double unity_snap = 1e-6;

    // One step of the gain law from `gain` toward `target` with coefficient a.
    static double gain_step(double gain, double target, double a) {
        const double g = (1.0 - a) * target + a * gain;
        return 1.0 - g < unity_snap && target == 1.0 ? 1.0 : g;
    }

    double peak_hold_level(std::span<const double> frame) {
        double e = 0.0;
        const std::size_t n = frame.size() < 2 ? frame.size() : 2;
        for (std::size_t c = 0; c < n; ++c) {
            const double a = std::fabs(frame[c]);
            if (a > e) e = a; // false for NaN: skipped
        }
        if (e >= held_) {
            held_ = e;
            hold_counter_ = hold_samples_;
            return e;
        }
        if (e >= dead_band * held_) {
            hold_counter_ = hold_samples_;
            return held_;
        }
        if (hold_counter_ > 0) {
            --hold_counter_;
            return held_;
        }
        // The hold ran out: drop straight to the current peak; the gain's
        // release smooths the step.
        held_ = e;
        return e;
    }

    // The gain law for a detector level; `rising` is the detector's
    // coefficient for a rising gain. At rest (gain exactly 1, level at or
    // under T) the step is skipped when it is known to give 1 again.
    double glide(double level, double threshold, double rising) {
        if (gain_ == 1.0 && threshold >= level && rest_holds_) return 1.0;
        const double target = threshold >= level ? 1.0 : threshold / level;
        gain_ = gain_step(gain_, target, target < gain_ ? attack_coef_ : rising);
        return gain_;
    }

    EnvelopeStep per_band_step(std::span<const double> frame, double threshold);
    EnvelopeStep per_band_level(std::span<const double> frame);
    template <std::size_t N> EnvelopeStep per_band_level(const double* frame);
    template <std::size_t N> EnvelopeStep follow_bands(const std::array<double, 3 * N>& m);
    bool split_pass(const double* const* x, std::size_t channels, std::size_t n);
    template <std::size_t N> void follow_run(std::size_t n, EnvelopeStep* steps);
    EnvelopeStep glide_run(std::size_t n, double threshold, EnvelopeStep* steps);
    template <std::size_t N>
    EnvelopeStep per_band_run(const double* const* x, std::size_t n, double threshold,
                              EnvelopeStep* steps);
    void derive();

    std::vector<BandState> bands_;      // one per channel, sized at construction
    EnvelopeSettings settings_;         // in force
    double fs_ = 48000.0;               // sample rate, Hz
    double attack_coef_ = 0.0;          // coef(attack)
    double release_coef_ = 0.0;         // coef(release)
    std::array<double, 3> band_coef_{}; // coef(periods / band_reference)
    double held_ = 0.0;                 // "Peak hold": the held level
    std::uint32_t hold_counter_ = 0;    // "Peak hold": samples left to hold
    double gain_ = 1.0;                 // current gain, 0 < gain <= 1
    std::uint32_t hold_samples_ = 0;    // round(hold * fs)
    bool rest_holds_ = false;           // a step from gain 1 toward target 1 gives 1
    // "Per band" runs: each frame's band samples, then the pairs' outputs, in place.
    std::array<std::array<f64x2, 6>, run_capacity> run_bands_{};
};

} // namespace tarn::dsp
