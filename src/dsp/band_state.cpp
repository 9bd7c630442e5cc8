#include "dsp/band_state.h"

namespace tarn::dsp {

BandState::BandState(double fs) {
    // All three bands share one design: the quadrature band covers the audio
    // range whatever the band.
    const HilbertPair pair(fs);
    hilbert = {pair, pair, pair};
    low_split.fill(side_by_side(Biquad::butterworth_lowpass(low_crossover, fs),
                                Biquad::butterworth_highpass(low_crossover, fs)));
    high_split.fill(side_by_side(Biquad::butterworth_lowpass(high_crossover, fs),
                                 Biquad::butterworth_highpass(high_crossover, fs)));
}

} // namespace tarn::dsp
