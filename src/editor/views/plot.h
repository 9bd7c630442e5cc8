#pragma once
// What the small plots of the views share: the linear mapping of value pairs
// into a plot rectangle, dashed guide lines and clipping to a view.
// Drawing calls: [main-thread], inside a frame.

#include <cstddef>
#include <span>

#include "editor/geometry.h"
#include "editor/theme/color.h"

namespace tarn::editor {

// (x, y) in [x_min, x_max] x [y_min, y_max] goes to the plot rectangle, y up.
// Values outside the ranges are not clamped.
struct PlotMap {
    Rect plot;
    float x_min = 0.0f, x_max = 1.0f;
    float y_min = 0.0f, y_max = 1.0f;

    float x(float v) const { return plot.left + (v - x_min) / (x_max - x_min) * plot.width(); }
    float y(float v) const { return plot.bottom - (v - y_min) / (y_max - y_min) * plot.height(); }
    Point at(float vx, float vy) const { return {x(vx), y(vy)}; }
};

// Drops the points of a polyline that lie within `tolerance` px of the line
// between their kept neighbours, moving the kept ones to the front; returns
// how many are kept (the first and the last always are). The software
// rasteriser hosts often run on sets up every triangle of a wide stroke on
// one thread, so the views' curves are thinned before they are drawn.
std::size_t thin_polyline(std::span<Point> points, float tolerance = 0.1f);

// An open polyline through the points, thinned first (so they are changed).
void draw_curve(std::span<Point> points, float width, Color color);

// A 1 px COLOR_DISABLED line in 4 px dashes with 4 px gaps, starting with a
// dash at `from`.
void draw_dashed_line(Point from, Point to);

// Clips everything drawn while it lives to rect (within the current clip).
class ClipTo {
public:
    explicit ClipTo(Rect rect);
    ~ClipTo();
    ClipTo(const ClipTo&) = delete;
    ClipTo& operator=(const ClipTo&) = delete;
};

}  // namespace tarn::editor
