#pragma once
// How a parameter's value reads in CLAP units: continuous parameters are shown
// as their normalized value (0..1), stepped ones (toggles, choices) as the
// step index (0..step_count). Pure functions: [thread-safe].

#include <cmath>

#include "framework/params/param.h"

namespace tarn::fw::clap {

inline bool is_stepped(const Param& p) { return p.step_count() > 0; }

// The CLAP value of a normalized value.
inline double clap_value(const Param& p, float normalized) {
    if (!is_stepped(p)) return normalized;
    return std::round(static_cast<double>(normalized) * p.step_count());
}

// The normalized value of a CLAP value (or of a modulation amount, which is in
// the same units); not clamped, the parameter clamps.
inline float normalized_value(const Param& p, double value) {
    if (!is_stepped(p)) return static_cast<float>(value);
    return static_cast<float>(value / p.step_count());
}

}  // namespace tarn::fw::clap
