#include "dsp/limiter.h"

#include <algorithm>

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
    // A new stage starts from rest: neither stage's memory means anything to the other.
    if (settings.residual != settings_.residual) {
        std::fill(offsets_.begin(), offsets_.end(), 0.0);
        residual_.clear();
    }
    // Switched off: it stands still while off, so switching on again starts at gain 1.
    if (!settings.envelope_on && settings_.envelope_on) envelope_.reset();
    // Both checks above compare against the settings in force, so those change only now.
    settings_ = settings;
    shaper_ =
        Shaper::asymmetric(settings.threshold, settings.room, settings.asymmetry, settings.law);
    // The envelope first (a detector change resets it there), then the residual stage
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

bool Limiter::at_rest() const {
    if (settings_.envelope_on && !envelope_.at_rest(settings_.threshold)) return false;
    for (std::size_t c = 0; c < channels_; ++c) {
        if (settings_.residual ? !residual_.at_rest(c) : offsets_[c] != 0.0) return false;
    }
    return true;
}

} // namespace tarn::dsp
