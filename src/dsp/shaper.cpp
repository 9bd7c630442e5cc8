#include "dsp/shaper.h"

#include <cmath>

namespace tarn::dsp {

namespace {
// A room of 0 or less (or NaN) is held at 1e-9 so that the inverse rooms stay finite.
double held_room(double room) {
    return room > 1e-9 ? room : 1e-9;
}
} // namespace

double Shaper::bend(double x) const {
    const double a = std::fabs(x);
    if (x > 0.0)
        return threshold_ + room_pos_ * saturator_law(law_, (a - threshold_) * inv_room_pos_);
    // Symmetric: the same products as the positive side, so the curve is exactly odd.
    if (room_neg_ == room_pos_)
        return -(threshold_ + room_pos_ * saturator_law(law_, (a - threshold_) * inv_room_pos_));
    return -(threshold_ + room_neg_ * saturator_law(law_, (a - threshold_) * inv_room_neg_));
}

Shaper::Shaped Shaper::shape_with_crest_offset(double s) const {
    const double a = std::fabs(s);
    if (threshold_ >= a) return {s, 0.0};
    const double e = a - threshold_;
    const double top = room_pos_ * saturator_law(law_, e * inv_room_pos_);
    const double bottom = room_neg_ * saturator_law(law_, e * inv_room_neg_);
    const double d = top - bottom;
    return {s > 0.0 ? threshold_ + top : -(threshold_ + bottom), d > 0.0 ? 0.5 * d : 0.0};
}

Shaper Shaper::symmetric(double threshold, double room, SaturatorLaw law) {
    Shaper s;
    s.threshold_ = threshold;
    s.room_pos_ = held_room(room);
    s.inv_room_pos_ = 1.0 / s.room_pos_;
    s.room_neg_ = s.room_pos_;
    s.inv_room_neg_ = s.inv_room_pos_;
    s.law_ = law;
    return s;
}

Shaper Shaper::asymmetric(double threshold, double room, double asymmetry, SaturatorLaw law) {
    Shaper s = symmetric(threshold, room, law);
    const double alpha = asymmetry > 0.0 ? (asymmetry < 1.0 ? asymmetry : 1.0) : 0.0;
    s.room_neg_ = held_room((1.0 - 0.7 * alpha) * s.room_pos_);
    s.inv_room_neg_ = 1.0 / s.room_neg_;
    return s;
}

} // namespace tarn::dsp
