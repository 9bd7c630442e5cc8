#pragma once
// The live marks of the transfer view, from the meter history: the fading
// trail of recent operating points and the marker of the input level.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "editor/views/plot.h"
#include "plugin/meter_record.h"

namespace tarn::editor {

inline constexpr std::size_t TRAIL_RECORDS = 90;

struct TrailDot {
    Point centre;
    float radius = 2.5f;     // 5.0 for the newest record
    std::uint8_t alpha = 0;  // of COLOR_LEVEL, fading with age
};

// The opacity of the record k places before the newest (k = 0 the newest):
// trunc(clamp((1 - k/90)^2 * 255, 0, 255)).
std::uint8_t trail_alpha(std::size_t k);

// The dots of `records` (up to the 90 newest, oldest first, as the history's
// tail gives them), oldest first, written to out; returns how many. A record
// whose stage input peak is under 1e-5 (or not a number) leaves no dot but
// keeps its place in the fading order. Points are clamped to 2C across and
// 1.45C up (C the ceiling of map's axes).
std::size_t trail_dots(std::span<const MeterRecord> records, float ceiling, const PlotMap& map,
                       std::span<TrailDot, TRAIL_RECORDS> out);

// Where the input level sits under the plot, in the plot's x pixels: the
// driven input peak and the stage input peak, each clamped to [0, 2C].
struct InputMarker {
    float input_x = 0.0f;
    float stage_x = 0.0f;
    bool envelope_took_off = false;  // the envelope limiter took more than 1e-4 off first
};
InputMarker input_marker(const MeterRecord& newest, float ceiling, const PlotMap& map);

}  // namespace tarn::editor
