#pragma once

#include <algorithm>

namespace tarn::dsp {

// The highest frequency any filter of the engine is designed for at sample rate fs (Hz):
// 0.249 fs, safely under Nyquist, where tan(pi f / fs) is still positive and finite and
// every bilinear design below stays stable. Activation accepts rates far under the
// engine's fixed design frequencies (the 1500 Hz crossover is above Nyquist at 2900 Hz),
// so every design frequency goes through this.
inline double design_limit(double fs) {
    return 0.249 * fs;
}

// f held at or under design_limit(fs).
inline double limited_design_frequency(double f, double fs) {
    return std::min(f, design_limit(fs));
}

} // namespace tarn::dsp
