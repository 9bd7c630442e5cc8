#include "editor/views/plot.h"

#include <imgui.h>

#include <cmath>

#include "editor/paint.h"
#include "editor/theme/palette.h"

namespace tarn::editor {

namespace {

// Distance of p from the line through a and b (from a, when they coincide).
float off_line(Point p, Point a, Point b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::hypot(dx, dy);
    if (!(length > 0.0f)) return std::hypot(p.x - a.x, p.y - a.y);
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / length;
}

// Longest run of points dropped in a row: bounds the work per point.
constexpr std::size_t max_run = 48;

}  // namespace

std::size_t thin_polyline(std::span<Point> points, float tolerance) {
    if (points.size() < 3) return points.size();
    std::size_t kept = 1;  // points[0] stays where it is
    std::size_t anchor = 0;  // index (in the input) of the last kept point
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        // Can points anchor+1 .. i all go, the chord running from the last
        // kept point to the next one?
        const Point a = points[kept - 1], b = points[i + 1];
        bool fits = i - anchor < max_run;
        for (std::size_t j = anchor + 1; fits && j <= i; ++j) fits = !(off_line(points[j], a, b) > tolerance);
        if (fits) continue;
        points[kept++] = points[i];
        anchor = i;
    }
    points[kept++] = points.back();
    return kept;
}

void draw_curve(std::span<Point> points, float width, Color color) {
    paint_shape(Polyline{.points = points.first(thin_polyline(points)), .width = width, .stroke = color});
}

void draw_dashed_line(Point from, Point to) {
    constexpr float dash = 4.0f, period = 8.0f;
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length = std::hypot(dx, dy);
    if (!(length > 0.0f) || !std::isfinite(length)) return;
    const float ux = dx / length, uy = dy / length;
    for (float at = 0.0f; at < length; at += period) {
        const float end = std::fmin(at + dash, length);
        paint_shape(Segment{{from.x + ux * at, from.y + uy * at}, {from.x + ux * end, from.y + uy * end}, 1.0f,
                            COLOR_DISABLED});
    }
}

ClipTo::ClipTo(Rect rect) {
    ImGui::GetWindowDrawList()->PushClipRect({rect.left, rect.top}, {rect.right, rect.bottom}, true);
}

ClipTo::~ClipTo() { ImGui::GetWindowDrawList()->PopClipRect(); }

}  // namespace tarn::editor
