#pragma once
// Which sample rates a host may activate a plug-in with. Both protocol layers refuse any
// other with their protocol's error, so no engine is ever built for one.

namespace tarn::fw {

// Hz. Real hosts run from 8 kHz to 768 kHz; the bounds leave room on both sides while
// keeping out rates that are not audio: one that vanishes or overflows when the plug-in
// narrows it to f32, and the NaN, zero, negative and infinite ones that would turn every
// filter and time constant into NaN.
inline constexpr double min_sample_rate = 1.0;
inline constexpr double max_sample_rate = 10'000'000.0;

// False for NaN: both comparisons fail.
constexpr bool is_usable_sample_rate(double fs) {
    return fs >= min_sample_rate && fs <= max_sample_rate;
}

} // namespace tarn::fw
