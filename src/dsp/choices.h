#pragma once

#include <cstdint>

namespace tarn::dsp {

// The engine's choice types. The numeric values are the parameter indices stored in
// projects: never reorder or renumber them.

// Law of the saturator's bend above the threshold.
enum class SaturatorLaw : uint8_t { tanh = 0, soft_knee = 1, firm_knee = 2, smooth = 3 };

// How the residual stage arranges its low-passed excess branches.
enum class ResidualTopology : uint8_t { single = 0, series = 1, cascade = 2 };

} // namespace tarn::dsp
