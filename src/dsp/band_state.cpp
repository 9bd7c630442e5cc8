#include "dsp/band_state.h"

#include "dsp/design_limit.h"

namespace tarn::dsp {

BandState::BandState(double fs) {
    // All three bands share one design: the quadrature band covers the audio
    // range whatever the band.
    const HilbertPair pair(fs);
    hilbert = {pair, pair, pair};
    // At low rates both crossovers may land on the design limit: the mid band is then
    // empty, the low and high bands still cover everything.
    const double low = limited_design_frequency(low_crossover, fs);
    const double high = limited_design_frequency(high_crossover, fs);
    low_split.fill(
        side_by_side(Biquad::butterworth_lowpass(low, fs), Biquad::butterworth_highpass(low, fs)));
    high_split.fill(side_by_side(Biquad::butterworth_lowpass(high, fs),
                                 Biquad::butterworth_highpass(high, fs)));
}

} // namespace tarn::dsp
