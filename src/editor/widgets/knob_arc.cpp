#include "editor/widgets/knob_arc.h"

#include <algorithm>
#include <cmath>

namespace tarn::editor {
namespace {

ArcPoints arc(Point c, float r, float to, std::size_t count) {
    ArcPoints a;
    a.count = count;
    const float step = (to - ARC_START) / static_cast<float>(count - 1);
    for (std::size_t i = 0; i < count; ++i) a.points[i] = on_circle(c, r, ARC_START + step * static_cast<float>(i));
    return a;
}

}  // namespace

float arc_angle(float v) { return ARC_START - std::clamp(v, 0.0f, 1.0f) * ARC_SWEEP; }

Point on_circle(Point c, float r, float a) { return {c.x + r * std::cos(a), c.y - r * std::sin(a)}; }

ArcPoints circle_points(Point c, float r) {
    ArcPoints a;
    a.count = 48;
    for (std::size_t i = 0; i < a.count; ++i)
        a.points[i] = on_circle(c, r, 6.28318530717958648f * static_cast<float>(i) / static_cast<float>(a.count));
    return a;
}

ArcPoints track_points(Point c, float r) { return arc(c, r, ARC_START - ARC_SWEEP, ARC_MAX_POINTS); }

ArcPoints value_arc_points(Point c, float r, float v) {
    const float to = arc_angle(v);
    const auto n = std::max(2.0f, std::ceil(std::fabs(to - ARC_START) / 0.06f));
    return arc(c, r, to, std::min(static_cast<std::size_t>(n) + 1, ARC_MAX_POINTS));
}

}  // namespace tarn::editor
