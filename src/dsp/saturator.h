#pragma once

#include "dsp/shaper.h"

#include <cmath>

namespace tarn::dsp {

// Coefficient of the saturator's offset follower: a 10 Hz one-pole, 1 - e^(-2*pi*10/fs).
inline double offset_coefficient(double fs) {
    return 1.0 - std::exp(-62.83185307179586 / fs);
}

// The saturator stage for one sample s of one channel: the curve, minus the channel's
// offset, clamped to the ceiling C = T + room_pos.
//
// With asymmetry the negative crests are squeezed harder, which shifts the output's mean;
// `offset` follows that shift (the per-sample crest offset through the 10 Hz one-pole) and
// is taken off. Once the asymmetry is gone the offset decays at the same rate and is flushed
// to exactly 0 under T * 1e-7, after which the output is the curve again, bit for bit.
// The clamp applies the lower bound first; NaN passes it, while the offset stays finite.
double saturator_stage_tracking(const Shaper& shaper, double s, double& offset, double coef);

inline double saturator_stage(const Shaper& shaper, double s, double& offset, double coef) {
    if (offset == 0.0 && shaper.is_symmetric()) return shaper.shape(s);
    return saturator_stage_tracking(shaper, s, offset, coef);
}

} // namespace tarn::dsp
