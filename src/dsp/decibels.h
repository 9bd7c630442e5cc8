#pragma once

#include <cmath>

namespace tarn::dsp {

// Decibels to a linear amplitude (1.0 = 0 dBFS), computed in double precision with
// the library's base-10 power so that every caller gets the same bits.
inline double db_to_gain(double db) {
    return std::pow(10.0, db / 20.0);
}

} // namespace tarn::dsp
