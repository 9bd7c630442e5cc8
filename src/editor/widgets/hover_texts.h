#pragma once
// The hover text of every control, and of every option of the choice bars
// (in the order of the parameter's options).

#include <string_view>

namespace tarn::editor::hover {

inline constexpr std::string_view drive = "Gain before the limiter";
inline constexpr std::string_view threshold = "Everything under it passes bit for bit";
inline constexpr std::string_view buffer = "Room between the threshold and the ceiling";
inline constexpr std::string_view output = "Volume after the limiter";
inline constexpr std::string_view output_following = "Follows the buffer: the ceiling comes out at the threshold";
inline constexpr std::string_view out_follow =
    "The output volume is minus the buffer: the ceiling comes out where the threshold is";
inline constexpr std::string_view env_on = "Off: the stage alone does the limiting";
inline constexpr std::string_view attack = "How fast the gain comes down";
inline constexpr std::string_view hold = "Holds the peak; at least half the lowest period (25 ms for 20 Hz)";
inline constexpr std::string_view release = "How slowly the gain comes back";
inline constexpr std::string_view periods = "Periods each band holds: release = periods / frequency";
inline constexpr std::string_view cutoff1 = "Below it the excess is taken off, above it passes";
inline constexpr std::string_view cutoff2 = "Cutoff of the second slice";
inline constexpr std::string_view step = "Gap between the three thresholds";
inline constexpr std::string_view asymmetry =
    "Negative crests squeezed harder than positive ones: even harmonics added, the ceiling still holds";

inline constexpr std::string_view law[] = {
    "tanh: C\u00b2 junction, the best on strong overshoots",
    "u/\u221a(1+u\u00b2): C\u00b2, one square root",
    "u/(1+u\u2074)^\u00bc: C\u2074, best on small overshoots",
    "u(1\u2212e^(\u22121/u)): C^\u221e, sharper knee",
};
inline constexpr std::string_view topology[] = {
    "One branch: x \u2212 LP(r(x))",
    "Two cells in series: smaller overshoot",
    "Three thresholds, the last one instantaneous",
};
inline constexpr std::string_view detector[] = {
    "Peak held, one release for every frequency",
    "Three bands, each released over a few of its periods",
};
inline constexpr std::string_view listen[] = {
    "Hear the limited signal",
    "Hear only what the limiter takes off",
};
inline constexpr std::string_view mode[] = {
    "Smooth law up to the ceiling: the ceiling always holds",
    "Excess low-passed and taken off: bass limited, treble passes, the ceiling can be crossed",
};

}  // namespace tarn::editor::hover
