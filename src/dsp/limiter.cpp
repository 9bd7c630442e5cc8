#include "dsp/limiter.h"

#include "dsp/saturator.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace tarn::dsp {

EnvelopeSettings envelope_settings(const LimiterSettings& s) {
    return EnvelopeSettings{s.attack, s.release, s.hold, s.periods, s.per_band};
}

ResidualSettings residual_settings(const LimiterSettings& s) {
    return ResidualSettings{s.cutoff1, s.cutoff2, s.step_ratio, s.topology};
}

// The envelope limiter is built first, then the residual stage, then the engine's own
// state; update() with the record already in force clears nothing and derives the rest.
Limiter::Limiter(std::size_t channels, const LimiterSettings& settings, double fs)
    : envelope_(channels, envelope_settings(settings), fs),
      residual_(channels, residual_settings(settings), fs), offsets_(channels, 0.0),
      settings_(settings), channels_(channels), offset_coef_(offset_coefficient(fs)) {
    update(settings);
}

void Limiter::update(const LimiterSettings& settings) {
    // 1. A new stage starts from rest: neither stage's memory means anything to the other.
    if (settings.residual != settings_.residual) {
        std::fill(offsets_.begin(), offsets_.end(), 0.0);
        residual_.clear();
    }
    // 2. Switched off: it stands still while off, so switching on again starts at gain 1.
    if (!settings.envelope_on && settings_.envelope_on) envelope_.reset();
    // 3.
    settings_ = settings;
    // 4.
    shaper_ =
        Shaper::asymmetric(settings.threshold, settings.room, settings.asymmetry, settings.law);
    // 5. The envelope first (a detector change resets it there), then the residual stage
    // (a topology change clears it there) and its cell curves, which need its step ratio.
    envelope_.update(envelope_settings(settings));
    residual_.update(residual_settings(settings));
    residual_.set_shapers(settings.threshold, settings.room, settings.law);
}

void Limiter::reset() {
    std::fill(offsets_.begin(), offsets_.end(), 0.0);
    envelope_.reset();
    residual_.clear();
}

LimiterFrame Limiter::process_frame(double* frame) {
    // 1. The envelope sees the driven frame before any stage; its gain is for this frame.
    LimiterFrame out;
    if (settings_.envelope_on) {
        const EnvelopeStep e =
            envelope_.process(std::span<const double>(frame, channels_), settings_.threshold);
        out.gain = e.gain;
        out.level = e.level;
        out.band_low = e.band_low;
        out.band_mid = e.band_mid;
        out.band_high = e.band_high;
    }
    // 2. A gain of exactly 1 is not applied, so at rest the stage sees the sample itself.
    const double g = out.gain;
    double peak = 0.0;
    for (std::size_t c = 0; c < channels_; ++c) {
        const double s = g == 1.0 ? frame[c] : g * frame[c];
        const double a = std::fabs(s);
        if (a > peak) peak = a; // false for NaN: skipped
        frame[c] = settings_.residual ? residual_.process(c, s)
                                      : saturator_stage(shaper_, s, offsets_[c], offset_coef_);
    }
    // 3.
    out.stage_in_peak = peak;
    return out;
}

} // namespace tarn::dsp
