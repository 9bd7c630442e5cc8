#include "plot.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>

#include "palette.h"
#include "plot_columns.h"
#include "plot_layout.h"

namespace tarn::render {
namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;
using RowOf = std::function<double(double)>;

void set(cairo_t* cr, Color c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// align: 0 left, 0.5 centred, 1 right of x.
void text(cairo_t* cr, double x, double y, const std::string& s, Color c, double align = 0.0) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    set(cr, c);
    cairo_move_to(cr, x - align * e.x_advance, y);
    cairo_show_text(cr, s.c_str());
}

// A one-pixel line across a lane on a whole pixel row, so it keeps its exact colour.
void row_line(cairo_t* cr, const Rect& lane, double row, Color c) {
    if (row < lane.y || row >= lane.y + lane.h) return;
    set(cr, c);
    cairo_rectangle(cr, lane.x, std::floor(row), lane.w, 1.0);
    cairo_fill(cr);
}

// One bar per column, between the lane's base edge (its bottom, or its top
// for hanging bars) and row_of(value).
void bars(cairo_t* cr, const Rect& lane, const std::vector<double>& values, const RowOf& row_of,
          bool hanging, Color c, double alpha) {
    set(cr, c, alpha);
    const double base = hanging ? lane.y : lane.y + lane.h;
    for (size_t i = 0; i < values.size(); ++i) {
        const double y = std::clamp(row_of(values[i]), lane.y, lane.y + lane.h);
        cairo_rectangle(cr, lane.x + static_cast<double>(i), std::min(y, base), 1.0, std::fabs(base - y));
    }
    cairo_fill(cr);
}

// The outline along the bars' ends, one step per column, broken where the
// level falls under the lane.
void trace(cairo_t* cr, const Rect& lane, const std::vector<double>& values, const RowOf& row_of,
           Color c) {
    set(cr, c);
    cairo_set_line_width(cr, 1.0);
    bool drawing = false;
    for (size_t i = 0; i < values.size(); ++i) {
        const double row = row_of(values[i]);
        if (!(row < lane.y + lane.h)) {
            drawing = false;
            continue;
        }
        const double y = std::floor(std::max(row, lane.y)) + 0.5;
        const double x = lane.x + static_cast<double>(i);
        drawing ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 1.0, y);
        drawing = true;
    }
    cairo_stroke(cr);
}

void lane_body(cairo_t* cr, const Rect& lane) {
    set(cr, COLOR_WINDOW);
    cairo_rectangle(cr, lane.x, lane.y, lane.w, lane.h);
    cairo_fill(cr);
}

void lane_name(cairo_t* cr, const Rect& lane, const std::string& name) {
    text(cr, lane.x + lane.w - 6, lane.y + lane.h - 8, name, COLOR_LABEL, 1.0);
}

// Grid rows and their labels every step dB from one edge's level to the other's.
void db_grid(cairo_t* cr, const Rect& lane, double from, double to, double step, const RowOf& row) {
    const double dir = to < from ? -1.0 : 1.0;
    for (double db = from; dir * (to - db) >= -1e-9; db += dir * step) {
        const double y = row(db);
        row_line(cr, lane, y, COLOR_GRID);
        char s[16];
        std::snprintf(s, sizeof s, "%.0f", db);
        text(cr, lane.x - 6, std::clamp(y + 4, lane.y + 9, lane.y + lane.h), s, COLOR_LABEL, 1.0);
    }
}

// Ticks at least 80 pixels apart, labelled in seconds.
void time_axis(cairo_t* cr, const Rect& lane, double seconds) {
    static const double steps[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 1800};
    double step = steps[std::size(steps) - 1];
    for (double s : steps)
        if (lane.w * s / seconds >= 80) {
            step = s;
            break;
        }
    for (double t = 0; t <= seconds + 1e-9; t += step) {
        const double x = lane.x + std::floor(t / seconds * lane.w);
        char s[24];
        std::snprintf(s, sizeof s, "%g s", t);
        text(cr, x, lane.y + lane.h + 18, s, COLOR_LABEL, t == 0 ? 0.0 : 0.5);
    }
}

std::string channel_name(size_t channel, size_t lanes) {
    if (lanes == 2) return channel ? "right" : "left";
    return lanes == 1 ? "level" : "channel " + std::to_string(channel + 1);
}

// Swatches and names, right-aligned so that the last ends at x.
void plot_legend(cairo_t* cr, double x, double y, bool threshold, bool ceiling) {
    struct Item {
        const char* name;
        Color color;
        bool shown;
    };
    const Item items[] = {{"input", COLOR_DIM, true},
                          {"output", COLOR_LEVEL, true},
                          {"threshold", COLOR_STAGE, threshold},
                          {"ceiling", COLOR_ENVELOPE, ceiling}};
    for (auto it = std::rbegin(items); it != std::rend(items); ++it) {
        if (!it->shown) continue;
        cairo_text_extents_t e;
        cairo_text_extents(cr, it->name, &e);
        x -= e.x_advance;
        text(cr, x, y, it->name, COLOR_LABEL);
        set(cr, it->color);
        cairo_rectangle(cr, x - 14, y - 8, 9, 9);
        cairo_fill(cr);
        x -= 30;
    }
}

}  // namespace

bool draw_plot(const PlotRequest& rq, const Audio& input, const Audio& output, std::string& error) {
    const uint32_t channels = input.channels;
    const unsigned width = static_cast<unsigned>(plot_layout(rq.width, rq.height, channels, 0, 0).reduction.w);
    const PlotColumns c = plot_columns(input, output, width);
    const PlotLayout p = plot_layout(rq.width, rq.height, channels, c.input_peak_db, c.max_reduction_db);
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(rq.width),
                                               static_cast<int>(rq.height)),
                    cairo_surface_destroy);
    Context context(cairo_create(surface.get()), cairo_destroy);
    cairo_t* cr = context.get();
    set(cr, COLOR_BACKGROUND);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12.0);
    text(cr, p.reduction.x, 18, rq.title, COLOR_TEXT);
    cairo_set_font_size(cr, 11.0);
    plot_legend(cr, p.reduction.x + p.reduction.w, 18, rq.threshold_db.has_value(), rq.ceiling_db.has_value());

    const double level_step = p.levels[0].h >= 240 ? 6.0 : 12.0;
    for (size_t ch = 0; ch < p.levels.size(); ++ch) {
        const Rect& lane = p.levels[ch];
        const RowOf row = [&](double db) { return p.level_row(lane, db); };
        lane_body(cr, lane);
        db_grid(cr, lane, p.top_db, p.bottom_db, level_step, row);
        bars(cr, lane, c.input_db[ch], row, false, COLOR_DIM, 0.6);
        bars(cr, lane, c.output_db[ch], row, false, COLOR_LEVEL, 0.3);
        trace(cr, lane, c.output_db[ch], row, COLOR_LEVEL);
        if (rq.threshold_db) row_line(cr, lane, row(*rq.threshold_db), COLOR_STAGE);
        if (rq.ceiling_db) row_line(cr, lane, row(*rq.ceiling_db), COLOR_ENVELOPE);
        lane_name(cr, lane, channel_name(ch, p.levels.size()));
    }
    const RowOf reduction_row = [&](double db) { return p.reduction_row(db); };
    lane_body(cr, p.reduction);
    db_grid(cr, p.reduction, 0.0, p.reduction_db, p.reduction_db / 3.0, reduction_row);
    bars(cr, p.reduction, c.reduction_db, reduction_row, true, COLOR_ENVELOPE, 0.8);
    lane_name(cr, p.reduction, "gain reduction, input level minus output level");
    time_axis(cr, p.reduction, static_cast<double>(std::max<size_t>(input.frames(), 1)) / input.sample_rate);

    cairo_surface_flush(surface.get());
    const bool written = cairo_surface_write_to_png(surface.get(), rq.path.c_str()) == CAIRO_STATUS_SUCCESS;
    if (!written) error = "cannot write " + rq.path;
    return written;
}

void release_plot_caches() {
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace tarn::render
