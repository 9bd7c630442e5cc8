#pragma once

#include <cmath>
#include <numbers>

namespace tarn::dsp {

// First-order low-pass in trapezoidal-integrator form (the residual stage's
// filter). Bilinear with prewarping: exactly 1/sqrt(2) at the cut-off, 1 at DC,
// 0 at fs/2.
struct OnePole {
    double g = 0.0; // integrator gain t/(1+t), t = tan(pi*fc/fs)
    double s = 0.0; // integrator state

    // The coefficient for a cut-off fc in Hz at sample rate fs; stable for
    // 0 < fc < fs/2 (callers clamp).
    static double coefficient(double fc, double fs) {
        const double t = std::tan(std::numbers::pi * fc / fs);
        return t / (1.0 + t);
    }

    void set_cutoff(double fc, double fs) { g = coefficient(fc, fs); }

    // Keeps the coefficient, clears the state.
    void clear() { s = 0.0; }

    // One sample; returns the low-pass output. The state is flushed to exactly
    // 0 only while the input is exactly 0, so a silent input ends in exact
    // zeros instead of an endless subnormal tail.
    double process(double r) {
        const double v = (r - s) * g;
        const double lp = s + v;
        s = lp + v;
        if (r == 0.0 && std::fabs(s) < 1e-20) {
            s = 0.0;
        }
        return lp;
    }
};

} // namespace tarn::dsp
