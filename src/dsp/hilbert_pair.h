#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include "dsp/allpass.h"

namespace tarn::dsp {

// Two all-pass chains whose outputs stay 90 degrees apart over the audio
// range (10 Hz to 15 kHz within about 1.3 degrees at 48 kHz), so the
// magnitude of the pair is an envelope of the input without ripple at twice
// the signal frequency. Both chains see the same input, so they run side by
// side: lane 0 of every section is chain A (in phase), lane 1 chain B
// (quadrature).
struct HilbertPair {
    static constexpr std::size_t sections = 8;

    std::array<BasicAllpass1<f64x2>, sections> chains{}; // section k of chain A and of chain B

    // All coefficients 0 (a pass-through delay chain); use the fs constructor.
    HilbertPair() = default;
    // Coefficients designed for sample rate fs, states 0.
    explicit HilbertPair(double fs);

    // One sample through both chains: sqrt(Q^2 + I^2).
    double magnitude(double x);
};

// sqrt(Q^2 + I^2) of each pair's outputs {I, Q}, two pairs per square root instruction:
// the same correctly rounded operations lane by lane.
template <std::size_t N> std::array<double, N> pair_magnitudes(const std::array<f64x2, N>& v) {
    std::array<double, N> m;
    std::size_t j = 0;
    for (; j + 2 <= N; j += 2) {
        const f64x2 a = v[j] * v[j], b = v[j + 1] * v[j + 1];
        const f64x2 q = {a[1], b[1]}, i = {a[0], b[0]};
        const f64x2 r = sqrt2(q + i);
        m[j] = r[0];
        m[j + 1] = r[1];
    }
    for (; j < N; ++j) {
        m[j] = std::sqrt(v[j][1] * v[j][1] + v[j][0] * v[j][0]);
    }
    return m;
}

// Several Hilbert pairs stepped together, section by section, each with its
// own input: the same results as magnitude() on each, but the independent
// chains overlap in the pipeline instead of waiting on one another.
template <std::size_t N>
std::array<double, N> magnitudes(const std::array<HilbertPair*, N>& pairs,
                                 const std::array<double, N>& x) {
    std::array<f64x2, N> v;
    for (std::size_t j = 0; j < N; ++j) {
        v[j] = splat<f64x2>(x[j]);
    }
    for (std::size_t k = 0; k < HilbertPair::sections; ++k) {
        for (std::size_t j = 0; j < N; ++j) {
            v[j] = pairs[j]->chains[k].process(v[j]);
        }
    }
    return pair_magnitudes(v);
}

inline double HilbertPair::magnitude(double x) {
    return magnitudes<1>({this}, {x})[0];
}

} // namespace tarn::dsp
