#pragma once
// Drawing pieces of a render's plot: lines on whole pixel rows, bars per
// pixel column, grids, labels and the legend. Colours from the editor's palette.

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "palette.h"
#include "plot_layout.h"

namespace tarn::render {

// Maps a value in dB to a pixel row.
using RowOf = std::function<double(double)>;

void set_color(cairo_t* cr, Color c, double alpha = 1.0);
// align: 0 left, 0.5 centred, 1 right of x.
void paint_text(cairo_t* cr, double x, double y, const std::string& s, Color c, double align = 0.0);
// A one-pixel line across a lane on a whole pixel row, so it keeps its exact colour.
void row_line(cairo_t* cr, const Rect& lane, double row, Color c);
// One bar per column, between the lane's base edge (its bottom, or its top
// for hanging bars) and row_of(value).
void bars(cairo_t* cr, const Rect& lane, const std::vector<double>& values, const RowOf& row_of,
          bool hanging, Color c, double alpha);
// The outline along the bars' ends, broken where the level falls under the lane.
void trace(cairo_t* cr, const Rect& lane, const std::vector<double>& values, const RowOf& row_of, Color c);
void lane_body(cairo_t* cr, const Rect& lane);
// A lane's name, in its bottom right corner.
void lane_name(cairo_t* cr, const Rect& lane, const std::string& name);
// Grid rows and their labels every step dB from one edge's level to the other's.
void db_grid(cairo_t* cr, const Rect& lane, double from, double to, double step, const RowOf& row);
// Ticks under a lane at least 80 pixels apart, labelled in seconds.
void time_axis(cairo_t* cr, const Rect& lane, double seconds);
// Swatches and names, right-aligned so that the last ends at x.
void plot_legend(cairo_t* cr, double x, double y, bool threshold, bool ceiling);

}  // namespace tarn::render
