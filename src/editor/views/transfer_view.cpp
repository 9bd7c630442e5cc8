// The transfer view: the stage's whole curve from silence to twice the
// ceiling, the untouched region, the buffer band, the ceiling, the fading
// trail of recent operating points and the input marker under the plot.
#include <array>

#include "dsp/shaper.h"
#include "editor/editor_state.h"
#include "editor/paint.h"
#include "editor/panel.h"
#include "editor/theme/palette.h"
#include "editor/views/curve_points.h"
#include "editor/views/plot.h"
#include "editor/views/transfer_marks.h"
#include "editor/views/views.h"

namespace tarn::editor {
namespace {

constexpr std::size_t curve_points = 241;
constexpr FontStyle caption_font{10.5f, Family::regular};

Rect plot_rect(const Rect& view) {
    return {view.left + 16.0f, view.top + 36.0f, view.right - 16.0f, view.bottom - 26.0f};
}

void draw_regions(const PlotMap& map, float threshold, float ceiling) {
    const Rect& p = map.plot;
    paint_rect({map.x(0.0f), map.y(threshold), map.x(threshold), map.y(0.0f)}, 0.0f, with_alpha(COLOR_TEXT, 4),
               0.0f, {});
    paint_rect({p.left, map.y(ceiling), p.right, map.y(threshold)}, 0.0f, with_alpha(COLOR_ACCENT, 26), 0.0f, {});
    draw_dashed_line(map.at(0.0f, 0.0f), map.at(1.45f * ceiling, 1.45f * ceiling));
    draw_dashed_line(map.at(threshold, 0.0f), map.at(threshold, threshold));
    paint_shape(Segment{{p.left, map.y(ceiling)}, {p.right, map.y(ceiling)}, 1.0f, with_alpha(COLOR_ENVELOPE, 150)});
}

void draw_captions(const Rect& view, const PlotMap& map, float threshold, float ceiling) {
    const Rect& p = map.plot;
    paint_text({map.x(threshold) - 6.0f, p.bottom - 8.0f}, RIGHT_BOTTOM, "untouched", caption_font, COLOR_LABEL);
    paint_text({p.left + 6.0f, map.y(ceiling) - 8.0f}, LEFT_CENTRE, "ceiling", caption_font,
               with_alpha(COLOR_ENVELOPE, 200));
    paint_text({p.left + 6.0f, map.y((threshold + ceiling) / 2.0f)}, LEFT_CENTRE, "buffer", caption_font,
               COLOR_LABEL);
    paint_text({p.right, view.bottom - 10.0f}, RIGHT_BOTTOM, "into the stage \u2192", caption_font, COLOR_DISABLED);
    paint_text({p.left, p.top}, LEFT_TOP, "out \u2191", caption_font, COLOR_DISABLED);
}

void draw_curves(const PlotMap& map, const dsp::LimiterSettings& s, const dsp::Shaper& shaper) {
    std::array<Point, curve_points> points;
    const double end = 2.0 * shaper.ceiling();
    sample_curve(shaper, 0.0, end, CurveHalf::positive, map, points);
    const Color curve = s.residual ? with_alpha(COLOR_STAGE, 90) : COLOR_STAGE;
    draw_curve(points, 2.0f, curve);
    if (s.residual || !(s.asymmetry > 0.0)) return;
    const dsp::Shaper negative = dsp::Shaper::asymmetric(s.threshold, s.room, s.asymmetry, s.law);
    sample_curve(negative, 0.0, end, CurveHalf::negative_folded, map, points);
    draw_curve(points, 1.4f, with_alpha(COLOR_STAGE, 140));
}

void draw_trail(const PlotMap& map, const AnalysisState& analysis, float ceiling) {
    std::array<TrailDot, TRAIL_RECORDS> dots;
    const std::size_t n = trail_dots(analysis.tail(TRAIL_RECORDS), ceiling, map, dots);
    for (std::size_t i = 0; i < n; ++i) paint_circle(dots[i].centre, dots[i].radius, with_alpha(COLOR_LEVEL, dots[i].alpha));
}

void draw_input_marker(const PlotMap& map, const MeterRecord& newest, float ceiling) {
    const InputMarker m = input_marker(newest, ceiling, map);
    const float bottom = map.plot.bottom;
    const Point triangle[] = {{m.input_x, bottom + 1.0f}, {m.input_x + 5.0f, bottom + 9.0f},
                              {m.input_x - 5.0f, bottom + 9.0f}};
    paint_shape(Polyline{.points = triangle, .closed = true, .fill = COLOR_LABEL, .width = 0.0f, .stroke = {}});
    if (!m.envelope_took_off) return;
    paint_shape(Segment{{m.input_x, bottom + 5.0f}, {m.stage_x, bottom + 5.0f}, 2.0f, COLOR_ENVELOPE});
    paint_circle({m.stage_x, bottom + 5.0f}, 3.5f, COLOR_ENVELOPE);
}

}  // namespace

void draw_transfer_view(const Rect& rect, EditorState& state, const dsp::LimiterSettings& s) {
    draw_panel(rect, "Transfer", COLOR_STAGE);
    const ClipTo clip(rect);
    const dsp::Shaper shaper = dsp::Shaper::symmetric(s.threshold, s.room, s.law);
    const auto threshold = static_cast<float>(s.threshold);
    const auto ceiling = static_cast<float>(shaper.ceiling());
    const PlotMap map{plot_rect(rect), 0.0f, 2.0f * ceiling, 0.0f, 1.45f * ceiling};
    draw_regions(map, threshold, ceiling);
    draw_captions(rect, map, threshold, ceiling);
    draw_curves(map, s, shaper);
    draw_trail(map, state.analysis, ceiling);
    if (const auto newest = state.analysis.latest()) draw_input_marker(map, *newest, ceiling);
}

}  // namespace tarn::editor
