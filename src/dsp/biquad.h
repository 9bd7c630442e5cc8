#pragma once

#include <cmath>
#include <numbers>

#include "dsp/lanes.h"

namespace tarn::dsp {

// Second-order section, direct form II transposed, on double or on f64x2
// lanes (two sections side by side, e.g. the low-pass and high-pass of one
// crossover point fed the same input).
template <class T> struct BasicBiquad {
    T b0 = splat<T>(1.0); // feed-forward coefficients
    T b1 = splat<T>(0.0);
    T b2 = splat<T>(0.0);
    T a1 = splat<T>(0.0); // feedback coefficients (a0 normalised to 1)
    T a2 = splat<T>(0.0);
    T s1 = splat<T>(0.0); // transposed-form states
    T s2 = splat<T>(0.0);

    // Butterworth sections (Q = 1/sqrt(2)) by the bilinear transform with
    // K = tan(pi*fc/fs) prewarping, so the -3 dB point lands exactly on fc.
    static BasicBiquad butterworth_lowpass(double fc, double fs) {
        const double k = std::tan(std::numbers::pi * fc / fs);
        const double k2 = k * k;
        const double n = 1.0 / (1.0 + std::numbers::sqrt2 * k + k2);
        return from(k2 * n, 2.0 * k2 * n, k2 * n, 2.0 * (k2 - 1.0) * n,
                    (1.0 - std::numbers::sqrt2 * k + k2) * n);
    }

    static BasicBiquad butterworth_highpass(double fc, double fs) {
        const double k = std::tan(std::numbers::pi * fc / fs);
        const double k2 = k * k;
        const double n = 1.0 / (1.0 + std::numbers::sqrt2 * k + k2);
        return from(n, -2.0 * n, n, 2.0 * (k2 - 1.0) * n, (1.0 - std::numbers::sqrt2 * k + k2) * n);
    }

    T process(T x) {
        const T y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

  private:
    static BasicBiquad from(double c0, double c1, double c2, double d1, double d2) {
        BasicBiquad q;
        q.b0 = splat<T>(c0);
        q.b1 = splat<T>(c1);
        q.b2 = splat<T>(c2);
        q.a1 = splat<T>(d1);
        q.a2 = splat<T>(d2);
        return q;
    }
};

using Biquad = BasicBiquad<double>;

// Two scalar sections as the lanes of one (states 0).
inline BasicBiquad<f64x2> side_by_side(const Biquad& lane0, const Biquad& lane1) {
    BasicBiquad<f64x2> q;
    q.b0 = f64x2{lane0.b0, lane1.b0};
    q.b1 = f64x2{lane0.b1, lane1.b1};
    q.b2 = f64x2{lane0.b2, lane1.b2};
    q.a1 = f64x2{lane0.a1, lane1.a1};
    q.a2 = f64x2{lane0.a2, lane1.a2};
    return q;
}

} // namespace tarn::dsp
