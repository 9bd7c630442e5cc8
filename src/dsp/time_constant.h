#pragma once

#include <cmath>

namespace tarn::dsp {

// One-pole smoothing coefficient for a time constant t in seconds at sample
// rate fs: e^(-1/(t*fs)); 0 (instant) for t <= 0 or NaN.
inline double time_coefficient(double t, double fs) {
    return t > 0.0 ? std::exp(-1.0 / (t * fs)) : 0.0;
}

} // namespace tarn::dsp
