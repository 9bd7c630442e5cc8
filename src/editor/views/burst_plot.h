#pragma once
// Where the envelope view puts the burst responses: gain in dB from 0 at the
// top to -7 at the bottom, time from 0 to the response's duration, and the
// marker where a curve has come back halfway.

#include <cstddef>
#include <optional>
#include <span>

#include "editor/geometry.h"

namespace tarn::editor {

// Reductions deeper than this are pinned to the plot's bottom.
inline constexpr float BURST_PLOT_DB = 7.0f;

struct BurstPlot {
    Rect plot;
    float duration = 1.0f;  // s at the right edge
    float step = 1.0f;      // s per response point

    float x_of_time(float seconds) const { return plot.left + plot.width() * (seconds / duration); }
    // Point i of a response with linear gain g.
    Point at(std::size_t i, float gain) const;
};

// The plot inside the view's rectangle; 48 more on the right for band bars.
Rect burst_plot_rect(const Rect& view, bool with_bands);

// 20 log10(max(g, 1e-12)); a gain that is not a number counts as 1e-12.
float gain_db(float gain);

// The recovery marker: none when the response dips by less than 0.3 dB or has
// not come back above half its depth (in dB) by its last point, searching
// from the point of burst_end on. Drawn at half the depth's height.
std::optional<Point> recovery_marker(const BurstPlot& plot, std::span<const float> gains, float burst_end);

}  // namespace tarn::editor
