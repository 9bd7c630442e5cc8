#pragma once

#include "dsp/lanes.h"

namespace tarn::dsp {

// First-order all-pass section: unit magnitude, phase set by c. On double or
// on f64x2 lanes (two sections side by side).
template <class T> struct BasicAllpass1 {
    T c = splat<T>(0.0);  // coefficient, |c| < 1
    T x1 = splat<T>(0.0); // previous input
    T y1 = splat<T>(0.0); // previous output

    T process(T x) {
        const T y = c * x + x1 - c * y1;
        x1 = x;
        y1 = y;
        return y;
    }
};

using Allpass1 = BasicAllpass1<double>;

} // namespace tarn::dsp
