// The envelope limiter over a run of frames: the same steps as process() per frame, with
// the "Peak hold" state in locals so that the compiler keeps it in registers from frame to
// frame instead of storing and reloading it around every call of the stage.

#include "dsp/envelope_limiter.h"
#include "dsp/lanes.h"

namespace tarn::dsp {

EnvelopeStep EnvelopeLimiter::process_run(const double* const* x, std::size_t channels,
                                          std::size_t n, double threshold, EnvelopeStep* steps) {
    EnvelopeStep folded{1.0, 0.0, 0.0, 0.0, 0.0};
    if (settings_.per_band) {
        for (std::size_t i = 0; i < n; ++i) {
            double frame[2];
            for (std::size_t c = 0; c < channels; ++c)
                frame[c] = x[c][i];
            const EnvelopeStep e =
                per_band_step(std::span<const double>(frame, channels), threshold);
            steps[i] = e;
            folded = fold(folded, e);
        }
        return folded;
    }
    double held = held_, gain = gain_;
    std::uint32_t counter = hold_counter_;
    const std::uint32_t hold = hold_samples_;
    // gain_step() for the falling (attack) and the rising (release) coefficient.
    const f64x2 coefs = {attack_coef_, release_coef_};
    const f64x2 rest_of = {1.0 - attack_coef_, 1.0 - release_coef_};
    const bool rest_holds = rest_holds_;
    const std::size_t used = channels < 2 ? channels : 2;
    for (std::size_t i = 0; i < n; ++i) {
        double e = 0.0;
        for (std::size_t c = 0; c < used; ++c) {
            const double a = std::fabs(x[c][i]);
            if (a > e) e = a; // false for NaN: skipped
        }
        // peak_hold_level()
        double level;
        if (e >= held) {
            held = level = e;
            counter = hold;
        } else if (e >= dead_band * held) {
            counter = hold;
            level = held;
        } else if (counter > 0) {
            --counter;
            level = held;
        } else {
            held = level = e;
        }
        // glide(): both coefficients' steps at once, the choice between them after, so
        // that the compare does not wait for the previous gain and then delay the step.
        double g = 1.0;
        if (!(gain == 1.0 && threshold >= level && rest_holds)) {
            const double target = threshold >= level ? 1.0 : threshold / level;
            const f64x2 step = rest_of * target + coefs * gain;
            const double next = target < gain ? step[0] : step[1];
            gain = g = 1.0 - next < unity_snap && target == 1.0 ? 1.0 : next;
        }
        steps[i] = EnvelopeStep{g, level, 0.0, 0.0, 0.0};
        // Off the gain's chain of dependencies, so free beside it.
        folded.gain = g < folded.gain ? g : folded.gain;
        folded.level = level > folded.level ? level : folded.level;
    }
    held_ = held;
    gain_ = gain;
    hold_counter_ = counter;
    return folded;
}

} // namespace tarn::dsp
