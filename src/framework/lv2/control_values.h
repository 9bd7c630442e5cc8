#pragma once
// How a parameter reads as an LV2 control port: in plain units (dB, ms, Hz),
// a switch as 0 or 1, a choice as its index. The host bypass parameter is the
// port hosts know as "enabled", so its sense is inverted: 1 while the plug-in
// processes, 0 while it is bypassed. The Turtle's ranges and defaults and the
// binary's reading of port values both come from here.

#include <optional>

namespace tarn::fw {
class Param;
}

namespace tarn::fw::lv2 {

struct ControlRange {
    float minimum = 0.0f;
    float maximum = 1.0f;
    float default_value = 0.0f;
};

// [thread-safe]
ControlRange control_range(const Param& param);

// The normalized value a port value asks for, as host automation would set
// it (clamped into the range; a choice's value rounded to an index); nullopt
// for NaN and infinities, which leave the parameter as it is. [thread-safe]
std::optional<float> normalized_of_port(const Param& param, float port_value);

}  // namespace tarn::fw::lv2
