#pragma once
// The stage's transfer curve sampled for drawing: evenly spaced inputs from
// x_min to x_max, each through the shaper in 64-bit and narrowed to 32-bit,
// mapped into a plot.

#include <span>

#include "dsp/shaper.h"
#include "editor/views/plot.h"

namespace tarn::editor {

// Which half of the curve: the positive one, y = f(x), or the negative one
// folded into the positive quadrant, y = -f(-x).
enum class CurveHalf : unsigned char { positive, negative_folded };

// Fills out[i] with the point of x_i = x_min + i * (x_max - x_min) / (n - 1),
// n = out.size() >= 2.
void sample_curve(const dsp::Shaper& shaper, double x_min, double x_max, CurveHalf half, const PlotMap& map,
                  std::span<Point> out);

}  // namespace tarn::editor
