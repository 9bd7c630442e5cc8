#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include "dsp/allpass.h"

namespace tarn::dsp {

// Two all-pass chains whose outputs stay 90 degrees apart over the audio
// range (10 Hz to 15 kHz within about 1.3 degrees at 48 kHz), so the
// magnitude of the pair is an envelope of the input without ripple at twice
// the signal frequency.
struct HilbertPair {
    static constexpr std::size_t sections = 8;

    std::array<Allpass1, sections> a{};  // chain A: in-phase output
    std::array<Allpass1, sections> b{};  // chain B: quadrature output

    // All coefficients 0 (a pass-through delay chain); use the fs constructor.
    HilbertPair() = default;
    // Coefficients designed for sample rate fs, states 0.
    explicit HilbertPair(double fs);

    // One sample through both chains: sqrt(Q^2 + I^2).
    double magnitude(double x) {
        double i = x;
        double q = x;
        for (std::size_t k = 0; k < sections; ++k) {
            i = a[k].process(i);
            q = b[k].process(q);
        }
        return std::sqrt(q * q + i * i);
    }
};

}  // namespace tarn::dsp
