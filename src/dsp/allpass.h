#pragma once

namespace tarn::dsp {

// First-order all-pass section: unit magnitude, phase set by c.
struct Allpass1 {
    double c = 0.0;   // coefficient, |c| < 1
    double x1 = 0.0;  // previous input
    double y1 = 0.0;  // previous output

    double process(double x) {
        const double y = c * x + x1 - c * y1;
        x1 = x;
        y1 = y;
        return y;
    }
};

}  // namespace tarn::dsp
