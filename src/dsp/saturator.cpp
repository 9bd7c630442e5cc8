#include "dsp/saturator.h"

namespace tarn::dsp {

// The stage while an offset is being followed or decays (saturator_stage has already
// returned the plain curve for the symmetric case with no offset left).
double saturator_stage_tracking(const Shaper& shaper, double s, double& offset, double coef) {
    const double y = shaper.shape(s);
    const double floor = shaper.threshold() * 1e-7;
    if (shaper.is_symmetric()) {
        offset += (0.0 - offset) * coef;
        if (offset < floor) offset = 0.0;
    } else {
        const double u = shaper.crest_offset(s);
        offset += (u - offset) * coef;
        if (offset < floor && u == 0.0) offset = 0.0;
    }
    const double c = shaper.ceiling();
    double out = y - offset;
    if (out < -c) out = -c;
    if (out > c) out = c;
    return out;
}

} // namespace tarn::dsp
