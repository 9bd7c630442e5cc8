#pragma once

#include <array>

#include "dsp/biquad.h"
#include "dsp/hilbert_pair.h"

namespace tarn::dsp {

// One sample split into the three detector bands.
struct BandSplit {
    double low = 0.0;   // under 150 Hz
    double mid = 0.0;   // 150 Hz to 1500 Hz
    double high = 0.0;  // over 1500 Hz
};

// Per-channel state of the "Per band" detector: a three-band crossover of
// fourth-order Linkwitz-Riley filters (pairs of identical Butterworth
// sections) at 150 Hz and 1500 Hz, one Hilbert pair per band, and the band
// envelope followers. Trivially copyable: assigning a fresh BandState is how a
// channel is reset, without allocating.
struct BandState {
    static constexpr double low_crossover = 150.0;    // Hz
    static constexpr double high_crossover = 1500.0;  // Hz

    std::array<HilbertPair, 3> hilbert{};  // analytic-signal filters: low, mid, high band
    std::array<Biquad, 2> low_lp{};        // low-pass at 150 Hz
    std::array<Biquad, 2> high_lp{};       // low-pass at 1500 Hz
    std::array<Biquad, 2> low_hp{};        // high-pass at 150 Hz
    std::array<Biquad, 2> high_hp{};       // high-pass at 1500 Hz
    std::array<double, 3> followers{};     // band envelopes: low, mid, high

    // Everything designed for sample rate fs; every state and follower 0.
    explicit BandState(double fs);

    // One sample through the crossover. The bands are not phase-aligned with
    // each other and do not sum back to the input: each only feeds its own
    // envelope.
    BandSplit split(double x) {
        const double low = low_lp[1].process(low_lp[0].process(x));
        const double h = low_hp[1].process(low_hp[0].process(x));
        const double mid = high_lp[1].process(high_lp[0].process(h));
        const double high = high_hp[1].process(high_hp[0].process(h));
        return {low, mid, high};
    }
};

}  // namespace tarn::dsp
