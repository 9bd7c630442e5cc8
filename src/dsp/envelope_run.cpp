// The envelope limiter over a run of frames: the same steps as process() per frame, with
// the "Peak hold" state in locals so that the compiler keeps it in registers from frame to
// frame instead of storing and reloading it around every call of the stage.

#include "dsp/envelope_limiter.h"

namespace tarn::dsp {

EnvelopeStep EnvelopeLimiter::process_run(const double* const* x, std::size_t channels,
                                          std::size_t n, double threshold, EnvelopeStep* steps) {
    EnvelopeStep folded{1.0, 0.0, 0.0, 0.0, 0.0};
    if (settings_.per_band) {
        switch (channels < bands_.size() ? channels : bands_.size()) {
        case 0:
            break;
        case 1:
            return per_band_run<1>(x, n, threshold, steps);
        default:
            return per_band_run<2>(x, n, threshold, steps);
        }
        for (std::size_t i = 0; i < n; ++i) {
            steps[i] = EnvelopeStep{glide(0.0, threshold, attack_coef_), 0.0, 0.0, 0.0, 0.0};
            folded = fold(folded, steps[i]);
        }
        return folded;
    }
    PeakHoldRun run(*this);
    const std::size_t used = channels < 2 ? channels : 2;
    for (std::size_t i = 0; i < n; ++i) {
        double e = 0.0;
        for (std::size_t c = 0; c < used; ++c) {
            const double a = std::fabs(x[c][i]);
            if (a > e) e = a; // false for NaN: skipped
        }
        steps[i] = run.step(e, threshold);
        // Off the gain's chain of dependencies, so free beside it.
        folded.gain = steps[i].gain < folded.gain ? steps[i].gain : folded.gain;
        folded.level = steps[i].level > folded.level ? steps[i].level : folded.level;
    }
    run.finish(*this);
    return folded;
}

} // namespace tarn::dsp
