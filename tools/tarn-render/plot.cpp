#include "plot.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "plot_columns.h"
#include "plot_layout.h"
#include "plot_paint.h"

namespace tarn::render {
namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

std::string channel_name(size_t channel, size_t lanes) {
    if (lanes == 2) return channel ? "right" : "left";
    return lanes == 1 ? "level" : "channel " + std::to_string(channel + 1);
}

}  // namespace

bool draw_plot(const PlotRequest& rq, const Audio& input, const Audio& output, std::string& error) {
    const uint32_t channels = input.channels;
    const unsigned width = static_cast<unsigned>(plot_layout(rq.width, rq.height, channels, 0, 0).reduction.w);
    const PlotColumns c = plot_columns(input, output, width, rq.gain_db);
    const PlotLayout p = plot_layout(rq.width, rq.height, channels, c.input_peak_db, c.max_reduction_db);
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(rq.width),
                                               static_cast<int>(rq.height)),
                    cairo_surface_destroy);
    Context context(cairo_create(surface.get()), cairo_destroy);
    cairo_t* cr = context.get();
    set_color(cr, COLOR_BACKGROUND);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12.0);
    paint_text(cr, p.reduction.x, 18, rq.title, COLOR_TEXT);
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
    lane_name(cr, p.reduction, rq.gain_db == 0.0 ? "gain reduction: input level minus output level" : "gain reduction: drive and output gain taken out");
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
