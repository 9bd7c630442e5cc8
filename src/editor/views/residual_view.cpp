// The residual view: for each frequency from 20 Hz to 20 kHz, the share of
// the excess over the curve that the residual stage takes off.
#include <array>
#include <cmath>

#include "editor/paint.h"
#include "editor/theme/palette.h"
#include "editor/views/plot.h"
#include "editor/views/residual_response.h"
#include "editor/views/views.h"

namespace tarn::editor {
namespace {

constexpr FontStyle small_font{9.5f, Family::regular};
constexpr std::size_t curve_points = 201;
constexpr float decades = 3.0f;  // 20 Hz to 20 kHz

// x of f on the log axis from 20 Hz (0) to 20 kHz (1).
float log_fraction(float f) { return std::log(f / 20.0f) / std::log(1000.0f); }

void draw_grids(const Rect& p) {
    constexpr struct {
        float hz;
        const char* text;
    } frequencies[] = {{100.0f, "100"}, {1000.0f, "1k"}, {10000.0f, "10k"}};
    for (const auto& f : frequencies) {
        const float x = p.left + p.width() * log_fraction(f.hz);
        paint_shape(Segment{{x, p.top}, {x, p.bottom}, 1.0f, COLOR_GRID});
        paint_text({x, p.bottom + 9.0f}, CENTRE_CENTRE, f.text, small_font, COLOR_DISABLED);
    }
    constexpr struct {
        float share;
        const char* text;
    } shares[] = {{0.5f, "50 %"}, {1.0f, "100 %"}};
    for (const auto& s : shares) {
        const float y = p.bottom - p.height() * s.share;
        paint_shape(Segment{{p.left, y}, {p.right, y}, 1.0f, COLOR_GRID});
        paint_text({p.left + 2.0f, y + 1.0f}, LEFT_TOP, s.text, small_font, COLOR_DISABLED);
    }
}

void draw_curve(const Rect& p, const ShareCurve& curve, float fs) {
    std::array<Point, curve_points> points;
    for (std::size_t i = 0; i < curve_points; ++i) {
        const float at = static_cast<float>(i) / static_cast<float>(curve_points - 1);
        const float f = 20.0f * std::pow(10.0f, decades * at);
        points[i] = {p.left + p.width() * at, p.bottom - p.height() * share_at(curve, f, fs)};
    }
    draw_curve(points, curve.width, curve.color);
}

}  // namespace

void draw_residual_view(const Rect& rect, const dsp::LimiterSettings& s, float sample_rate) {
    const ClipTo clip(rect);
    paint_rect(rect, 6.0f, COLOR_BACKGROUND, 0.0f, {});
    const Rect p{rect.left + 8.0f, rect.top + 8.0f, rect.right - 8.0f, rect.bottom - 18.0f};
    draw_grids(p);
    // The processor publishes its rate; one that is no rate at all draws as the
    // rate it starts with.
    const float fs = sample_rate > 0.0f && std::isfinite(sample_rate) ? sample_rate : 48000.0f;
    const ShareCurves curves = share_curves(s);
    for (std::size_t i = 0; i < curves.count; ++i) draw_curve(p, curves.curves[i], fs);
    paint_text({p.right, p.top + 2.0f}, Anchor{HAnchor::right, VAnchor::top}, "excess taken off", small_font, COLOR_DISABLED);
}

}  // namespace tarn::editor
