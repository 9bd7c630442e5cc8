#include "dsp/saturator.h"

namespace tarn::dsp {

// The stage while an offset is being followed or decays (saturator_stage has already
// returned the plain curve for the symmetric case with no offset left).
double saturator_stage_tracking(const Shaper& shaper, double s, double& offset, double coef) {
    const double floor = shaper.threshold() * 1e-7;
    double y;
    if (shaper.is_symmetric()) {
        y = shaper.shape(s);
        offset += (0.0 - offset) * coef;
        if (offset < floor) offset = 0.0;
    } else {
        const Shaper::Shaped shaped = shaper.shape_with_crest_offset(s);
        y = shaped.y;
        const double u = shaped.crest_offset;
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
