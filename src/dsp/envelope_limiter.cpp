#include "dsp/envelope_limiter.h"

#include <algorithm>
#include <cmath>

#include "dsp/band_follower.h"
#include "dsp/time_constant.h"

namespace tarn::dsp {

namespace {

// round(hold * fs), halves away from zero, clamped to the counter's range.
std::uint32_t hold_length(double hold, double fs) {
    const double n = std::round(hold * fs);
    if (!(n > 0.0)) {
        return 0;
    }
    if (n >= 4294967295.0) {
        return 4294967295u;
    }
    return static_cast<std::uint32_t>(n);
}

} // namespace

EnvelopeLimiter::EnvelopeLimiter(std::size_t channels, const EnvelopeSettings& settings, double fs)
    : bands_(channels, BandState(fs)), settings_(settings), fs_(fs) {
    derive();
}

void EnvelopeLimiter::update(const EnvelopeSettings& settings) {
    if (settings.per_band != settings_.per_band) {
        reset();
    }
    settings_ = settings;
    derive();
}

void EnvelopeLimiter::reset() {
    held_ = 0.0;
    hold_counter_ = 0;
    // Assignment of a trivially copyable record: rebuilt in place.
    const BandState fresh(fs_);
    std::fill(bands_.begin(), bands_.end(), fresh);
    gain_ = 1.0;
}

void EnvelopeLimiter::derive() {
    attack_coef_ = time_coefficient(settings_.attack, fs_);
    release_coef_ = time_coefficient(settings_.release, fs_);
    for (std::size_t b = 0; b < band_coef_.size(); ++b) {
        band_coef_[b] = time_coefficient(settings_.periods / band_reference[b], fs_);
    }
    hold_samples_ = hold_length(settings_.hold, fs_);
    // The step at rest depends only on the rising coefficient: true for any coefficient in
    // [0, 1], false for the NaN or out-of-range ones a nonsensical rate gives.
    const double rising = settings_.per_band ? attack_coef_ : release_coef_;
    rest_holds_ = gain_step(1.0, 1.0, rising) == 1.0;
}

EnvelopeStep EnvelopeLimiter::per_band_level(std::span<const double> frame) {
    switch (std::min(frame.size(), bands_.size())) {
    case 0:
        return {};
    case 1:
        return per_band_level<1>(frame.data());
    default:
        return per_band_level<2>(frame.data());
    }
}

// N channels at once: all 3*N Hilbert pairs advance together (see
// magnitudes()), which is where the time goes.
template <std::size_t N> EnvelopeStep EnvelopeLimiter::per_band_level(const double* frame) {
    std::array<HilbertPair*, 3 * N> pairs;
    std::array<double, 3 * N> band;
    for (std::size_t c = 0; c < N; ++c) {
        BandState& st = bands_[c];
        const BandSplit split = st.split(frame[c]);
        band[3 * c] = split.low;
        band[3 * c + 1] = split.mid;
        band[3 * c + 2] = split.high;
        for (std::size_t b = 0; b < 3; ++b) {
            pairs[3 * c + b] = &st.hilbert[b];
        }
    }
    const std::array<double, 3 * N> m = magnitudes(pairs, band);

    EnvelopeStep step;
    double best = 0.0;
    for (std::size_t c = 0; c < N; ++c) {
        std::array<double, 3>& v = bands_[c].followers;
        for (std::size_t b = 0; b < 3; ++b) {
            v[b] = follow_band(v[b], m[3 * c + b], band_coef_[b]);
        }
        const double sum = (v[1] + v[0]) + v[2];
        if (sum > best) { // strict: the first channel wins a tie
            best = sum;
            step.band_low = v[0];
            step.band_mid = v[1];
            step.band_high = v[2];
        }
    }
    step.level = best;
    return step;
}

// The band followers already release per band; the gain follows them with the
// attack time both ways.
EnvelopeStep EnvelopeLimiter::per_band_step(std::span<const double> frame, double threshold) {
    EnvelopeStep step = per_band_level(frame);
    step.gain = glide(step.level, threshold, attack_coef_);
    return step;
}

} // namespace tarn::dsp
