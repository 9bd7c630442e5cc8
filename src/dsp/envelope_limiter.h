#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "dsp/band_state.h"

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
    // against the threshold T as a linear amplitude.
    EnvelopeStep process(std::span<const double> frame, double threshold);

    std::size_t channels() const { return bands_.size(); }
    const EnvelopeSettings& settings() const { return settings_; }
    double gain() const { return gain_; }
    double attack_coef() const { return attack_coef_; }
    double release_coef() const { return release_coef_; }
    const std::array<double, 3>& band_coef() const { return band_coef_; }
    std::uint32_t hold_samples() const { return hold_samples_; }

  private:
    double peak_hold_level(std::span<const double> frame);
    EnvelopeStep per_band_level(std::span<const double> frame);
    template <std::size_t N> EnvelopeStep per_band_level(const double* frame);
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
};

} // namespace tarn::dsp
