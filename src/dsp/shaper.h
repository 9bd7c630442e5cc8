#pragma once

#include "dsp/choices.h"

#include <cmath>
#include <limits>

namespace tarn::dsp {

// The bend of law `law` for an overshoot u >= 0 in units of the room: a fraction of
// the room in [0, 1). Every law has L(0) = 0, slope 1 at 0 and tends to 1.
// The guards only take over where the plain formula would overflow (knees) or divide
// infinity by infinity (smooth); there the formula's limit is exactly 1, and below them
// it already rounds to exactly 1, so no finite result changes.
inline double saturator_law(SaturatorLaw law, double u) {
    switch (law) {
    case SaturatorLaw::soft_knee:
        if (u > 1e16) return 1.0;
        return u / std::sqrt(1.0 + u * u);
    case SaturatorLaw::firm_knee:
        if (u > 1e16) return 1.0;
        return u / std::sqrt(std::sqrt(1.0 + (u * u) * (u * u)));
    case SaturatorLaw::smooth:
        if (u <= 0.0) return 0.0;
        if (u > std::numeric_limits<double>::max()) return 1.0;
        // expm1 keeps the precision that exp(x) - 1 loses for large u.
        return -u * std::expm1(-1.0 / u);
    case SaturatorLaw::tanh:
        break;
    }
    return std::tanh(u);
}

// The static transfer curve: identity up to the threshold T, then a bend into the room
// above it, so that positive output stays under T + room_pos and negative output above
// -(T + room_neg). A plain value without state; the engine, the residual cells and the
// editor's transfer view all evaluate it.
class Shaper {
  public:
    // Both sides get `room` (raised to 1e-9 so the inverse stays finite).
    static Shaper symmetric(double threshold, double room, SaturatorLaw law);
    // The negative side gets (1 - 0.7 * asymmetry) of the room, asymmetry clamped to [0, 1];
    // at 0 the result is identical to symmetric().
    static Shaper asymmetric(double threshold, double room, double asymmetry, SaturatorLaw law);

    // The curve. At or under the threshold x comes back bit for bit (0 and -0 included);
    // NaN comes back NaN.
    double shape(double x) const {
        if (threshold_ >= std::fabs(x)) return x;
        return bend(x);
    }

    // The curve above the threshold (|x| > T, or NaN); kept out of line so that the
    // pass-through above stays small wherever it is inlined.
    double bend(double x) const;

    // Half of how much harder the negative side squeezes a crest of height |s| than the
    // positive side: the DC shift the asymmetry adds. 0 at or under the threshold and
    // for NaN.
    double crest_offset(double s) const {
        const double a = std::fabs(s);
        if (threshold_ >= a) return 0.0;
        const double e = a - threshold_;
        const double d = room_pos_ * saturator_law(law_, e * inv_room_pos_) -
                         room_neg_ * saturator_law(law_, e * inv_room_neg_);
        return d > 0.0 ? 0.5 * d : 0.0; // written so that a NaN difference gives 0
    }

    // shape(s) and crest_offset(s) together, with each law value computed once: the same
    // operations, so the same bits as the two calls.
    struct Shaped {
        double y;            // shape(s)
        double crest_offset; // crest_offset(s)
    };
    Shaped shape_with_crest_offset(double s) const;

    bool is_symmetric() const { return room_neg_ == room_pos_; }
    double threshold() const { return threshold_; }
    double room_pos() const { return room_pos_; }
    double room_neg() const { return room_neg_; }
    // The positive ceiling T + room_pos.
    double ceiling() const { return threshold_ + room_pos_; }
    SaturatorLaw law() const { return law_; }

  private:
    double threshold_ = 1.0;    // T, linear, where bending starts
    double room_pos_ = 1e-9;    // room above T for positive samples
    double inv_room_pos_ = 1e9; // 1 / room_pos: the overshoot is multiplied, never divided
    double room_neg_ = 1e-9;    // room for negative samples
    double inv_room_neg_ = 1e9; // 1 / room_neg
    SaturatorLaw law_ = SaturatorLaw::tanh;
};

} // namespace tarn::dsp
