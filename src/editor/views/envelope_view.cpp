// The envelope view: the envelope limiter's gain over a test burst at 50 Hz
// and at 2 kHz, with markers where each curve has come back halfway, and the
// newest band levels against the threshold when the detector is per band.
#include <algorithm>
#include <array>
#include <cmath>

#include "editor/paint.h"
#include "editor/theme/palette.h"
#include "editor/views/burst_plot.h"
#include "editor/views/plot.h"
#include "editor/views/views.h"

namespace tarn::editor {
namespace {

constexpr Color COLOR_LOW_BURST = rgb(0xf4b2aa);  // the 50 Hz response, beside COLOR_ENVELOPE's 2 kHz
constexpr FontStyle small_font{9.5f, Family::regular};
constexpr FontStyle label_font{10.0f, Family::regular};
constexpr std::size_t max_points = 512;  // a response has about 400

struct CurveStyle {
    float width;
    Color color;
};
constexpr CurveStyle style_2khz{3.0f, COLOR_ENVELOPE};
constexpr CurveStyle style_50hz{1.5f, COLOR_LOW_BURST};

void draw_grid(const Rect& p) {
    constexpr struct {
        float db;
        const char* text;
    } lines[] = {{0.0f, "0 dB"}, {-3.0f, "-3 dB"}, {-6.0f, "-6 dB"}};
    for (const auto& line : lines) {
        const float y = p.top + p.height() * (-line.db / BURST_PLOT_DB);
        paint_shape(Segment{{p.left, y}, {p.right, y}, 1.0f, COLOR_GRID});
        paint_text({p.left - 4.0f, y}, RIGHT_CENTRE, line.text, small_font, COLOR_DISABLED);
    }
}

void draw_burst_bar(const BurstPlot& plot, const BurstResponse& r) {
    const float bottom = plot.plot.bottom, end = plot.x_of_time(r.burst_end);
    paint_rect({plot.x_of_time(r.burst_start), bottom + 3.0f, end, bottom + 7.0f}, 2.0f, COLOR_DISABLED, 0.0f, {});
    paint_text({end + 4.0f, bottom + 5.0f}, LEFT_CENTRE, "burst +6 dB", small_font, COLOR_DISABLED);
}

void draw_response(const BurstPlot& plot, const std::vector<float>& gains, CurveStyle style) {
    std::array<Point, max_points> points;
    const std::size_t n = std::min(gains.size(), max_points);
    for (std::size_t i = 0; i < n; ++i) points[i] = plot.at(i, gains[i]);
    draw_curve(std::span(points).first(n), style.width, style.color);
}

// A text right-centre at `at` with short strokes of the curves' styles left
// of it: the first 4 to 14 px left of the text, the next 18 to 28 px.
void draw_label(Point at, Anchor anchor, const char* text, std::initializer_list<CurveStyle> strokes) {
    const Rect r = paint_text(at, anchor, text, label_font, COLOR_LABEL);
    float gap = 4.0f;
    for (const CurveStyle& s : strokes) {
        paint_shape(Segment{{r.left - gap - 10.0f, at.y}, {r.left - gap, at.y}, s.width, s.color});
        gap += 14.0f;
    }
}

void draw_markers(const BurstPlot& plot, const BurstResponse& r) {
    const auto m50 = recovery_marker(plot, r.response_50hz, r.burst_end);
    const auto m2 = recovery_marker(plot, r.response_2khz, r.burst_end);
    if (m50) paint_circle(*m50, 3.0f, COLOR_LOW_BURST);
    if (m2) paint_circle(*m2, 3.0f, COLOR_ENVELOPE);
    if (!m50 || !m2) return;
    if (m50->x - m2->x > 6.0f) {
        draw_label({m2->x - 8.0f, m2->y}, RIGHT_CENTRE, "2 kHz", {style_2khz});
        draw_label({m50->x + 22.0f, m50->y}, LEFT_CENTRE, "50 Hz", {style_50hz});
    } else {
        draw_label({m2->x - 8.0f, m2->y}, RIGHT_CENTRE, "50 Hz = 2 kHz", {style_50hz, style_2khz});
    }
}

void draw_bands(const Rect& p, const std::array<float, 3>& levels, float threshold) {
    constexpr const char* letters[] = {"L", "M", "H"};
    const float h = p.height();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const float left = p.right + 12.0f + 12.0f * static_cast<float>(i);
        const Rect bar{left, p.top, left + 8.0f, p.bottom};
        paint_rect(bar, 2.0f, COLOR_WIDGET, 0.0f, {});
        const float full = std::fmin(std::fmax(levels[i] / (1.5f * threshold), 0.0f), 1.0f);
        const Color fill = levels[i] > threshold ? COLOR_ENVELOPE : COLOR_LABEL;
        if (full > 0.0f) paint_rect({bar.left, p.bottom - h * full, bar.right, p.bottom}, 2.0f, fill, 0.0f, {});
        const float tick = p.bottom - h / 1.5f;
        paint_shape(Segment{{bar.left - 1.0f, tick}, {bar.right + 1.0f, tick}, 1.0f, COLOR_TEXT});
        paint_text({left + 4.0f, p.bottom + 6.0f}, CENTRE_CENTRE, letters[i], small_font, COLOR_LABEL);
    }
}

}  // namespace

void draw_envelope_view(const Rect& rect, const BurstResponse& r, float threshold,
                        std::optional<std::array<float, 3>> bands) {
    const ClipTo clip(rect);
    paint_rect(rect, 6.0f, COLOR_BACKGROUND, 0.0f, {});
    const BurstPlot plot{burst_plot_rect(rect, bands.has_value()), r.duration, r.step};
    draw_grid(plot.plot);
    if (r.duration > 0.0f && r.step > 0.0f) {
        draw_burst_bar(plot, r);
        draw_response(plot, r.response_2khz, style_2khz);
        draw_response(plot, r.response_50hz, style_50hz);
        draw_markers(plot, r);
    }
    if (bands) draw_bands(plot.plot, *bands, threshold);
}

}  // namespace tarn::editor
