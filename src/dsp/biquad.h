#pragma once

#include <cmath>
#include <numbers>

namespace tarn::dsp {

// Second-order section, direct form II transposed.
struct Biquad {
    double b0 = 1.0;  // feed-forward coefficients
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;  // feedback coefficients (a0 normalised to 1)
    double a2 = 0.0;
    double s1 = 0.0;  // transposed-form states
    double s2 = 0.0;

    // Butterworth sections (Q = 1/sqrt(2)) by the bilinear transform with
    // K = tan(pi*fc/fs) prewarping, so the -3 dB point lands exactly on fc.
    static Biquad butterworth_lowpass(double fc, double fs) {
        const double k = std::tan(std::numbers::pi * fc / fs);
        const double k2 = k * k;
        const double n = 1.0 / (1.0 + std::numbers::sqrt2 * k + k2);
        return {k2 * n, 2.0 * k2 * n, k2 * n, 2.0 * (k2 - 1.0) * n,
                (1.0 - std::numbers::sqrt2 * k + k2) * n};
    }

    static Biquad butterworth_highpass(double fc, double fs) {
        const double k = std::tan(std::numbers::pi * fc / fs);
        const double k2 = k * k;
        const double n = 1.0 / (1.0 + std::numbers::sqrt2 * k + k2);
        return {n, -2.0 * n, n, 2.0 * (k2 - 1.0) * n, (1.0 - std::numbers::sqrt2 * k + k2) * n};
    }

    double process(double x) {
        const double y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
};

}  // namespace tarn::dsp
