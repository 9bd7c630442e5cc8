#pragma once

#include <array>
#include <type_traits>

#include "dsp/biquad.h"
#include "dsp/hilbert_pair.h"

namespace tarn::dsp {

// One sample split into the three detector bands.
struct BandSplit {
    double low = 0.0;  // under 150 Hz
    double mid = 0.0;  // 150 Hz to 1500 Hz
    double high = 0.0; // over 1500 Hz
};

// Per-channel state of the "Per band" detector: a three-band crossover of
// fourth-order Linkwitz-Riley filters (pairs of identical Butterworth
// sections) at 150 Hz and 1500 Hz (each held under 0.249 fs), one Hilbert pair per band, and the
// band envelope followers. The low-pass and high-pass of a crossover point see the same input, so
// they run as the two lanes of one section. Trivially copyable: assigning a fresh BandState is how
// a channel is reset, without allocating.
struct BandState {
    static constexpr double low_crossover = 150.0;   // Hz
    static constexpr double high_crossover = 1500.0; // Hz

    std::array<HilbertPair, 3> hilbert{};           // analytic-signal filters: low, mid, high band
    std::array<BasicBiquad<f64x2>, 2> low_split{};  // 150 Hz: lane 0 low-pass, lane 1 high-pass
    std::array<BasicBiquad<f64x2>, 2> high_split{}; // 1500 Hz: lane 0 low-pass, lane 1 high-pass
    std::array<double, 3> followers{};              // band envelopes: low, mid, high

    // Everything designed for sample rate fs; every state and follower 0.
    explicit BandState(double fs);

    // One sample through the crossover. The bands are not phase-aligned with
    // each other and do not sum back to the input: each only feeds its own
    // envelope.
    BandSplit split(double x) {
        // low, and h (everything above 150 Hz)
        const f64x2 lh = low_split[1].process(low_split[0].process(splat<f64x2>(x)));
        // mid and high, both from h
        const f64x2 mh = high_split[1].process(high_split[0].process(splat<f64x2>(lh[1])));
        return {lh[0], mh[0], mh[1]};
    }
};

// Resetting a channel is a plain copy: no allocation on the audio thread.
static_assert(std::is_trivially_copyable_v<BandState>);

} // namespace tarn::dsp
