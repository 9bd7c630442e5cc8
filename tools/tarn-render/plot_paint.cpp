#include "plot_paint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace tarn::render {

void set_color(cairo_t* cr, Color c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void paint_text(cairo_t* cr, double x, double y, const std::string& s, Color c, double align) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    set_color(cr, c);
    cairo_move_to(cr, x - align * e.x_advance, y);
    cairo_show_text(cr, s.c_str());
}

void row_line(cairo_t* cr, const Rect& lane, double row, Color c) {
    if (row < lane.y || row >= lane.y + lane.h) return;
    set_color(cr, c);
    cairo_rectangle(cr, lane.x, std::floor(row), lane.w, 1.0);
    cairo_fill(cr);
}

void bars(cairo_t* cr, const Rect& lane, const std::vector<double>& values, const RowOf& row_of,
          bool hanging, Color c, double alpha) {
    set_color(cr, c, alpha);
    const double base = hanging ? lane.y : lane.y + lane.h;
    for (size_t i = 0; i < values.size(); ++i) {
        const double y = std::clamp(row_of(values[i]), lane.y, lane.y + lane.h);
        cairo_rectangle(cr, lane.x + static_cast<double>(i), std::min(y, base), 1.0, std::fabs(base - y));
    }
    cairo_fill(cr);
}

void trace(cairo_t* cr, const Rect& lane, const std::vector<double>& values, const RowOf& row_of,
           Color c) {
    set_color(cr, c);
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
    set_color(cr, COLOR_WINDOW);
    cairo_rectangle(cr, lane.x, lane.y, lane.w, lane.h);
    cairo_fill(cr);
}

void lane_name(cairo_t* cr, const Rect& lane, const std::string& name) {
    paint_text(cr, lane.x + lane.w - 6, lane.y + lane.h - 8, name, COLOR_LABEL, 1.0);
}

void db_grid(cairo_t* cr, const Rect& lane, double from, double to, double step, const RowOf& row) {
    const double dir = to < from ? -1.0 : 1.0;
    for (double db = from; dir * (to - db) >= -1e-9; db += dir * step) {
        const double y = row(db);
        row_line(cr, lane, y, COLOR_GRID);
        char s[16];
        std::snprintf(s, sizeof s, "%.0f", db);
        paint_text(cr, lane.x - 6, std::clamp(y + 4, lane.y + 9, lane.y + lane.h), s, COLOR_LABEL, 1.0);
    }
}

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
        paint_text(cr, x, lane.y + lane.h + 18, s, COLOR_LABEL, t == 0 ? 0.0 : 0.5);
    }
}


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
        paint_text(cr, x, y, it->name, COLOR_LABEL);
        set_color(cr, it->color);
        cairo_rectangle(cr, x - 14, y - 8, 9, 9);
        cairo_fill(cr);
        x -= 30;
    }
}

}  // namespace tarn::render
