#pragma once
// The dial's geometry: 270 degrees clockwise on screen from the lower left
// (value 0) through the top (0.5) to the lower right (1).

#include <array>
#include <cstddef>

#include "editor/geometry.h"

namespace tarn::editor {

inline constexpr float ARC_START = 3.92699081698724155f;  // 5 pi / 4
inline constexpr float ARC_SWEEP = 4.71238898038468986f;  // 3 pi / 2
inline constexpr std::size_t ARC_MAX_POINTS = 80;

struct ArcPoints {
    std::array<Point, ARC_MAX_POINTS> points{};
    std::size_t count = 0;
};

// The angle of normalized value v (clamped to 0..1).
float arc_angle(float v);
// The point at angle a on the circle of radius r around c (y down).
Point on_circle(Point c, float r, float a);
// A whole circle as a closed polyline of 48 points.
ArcPoints circle_points(Point c, float r);
// The track: 80 points from 5 pi / 4 to -pi / 4.
ArcPoints track_points(Point c, float r);
// The value arc up to v: n + 1 points, n = max(2, ceil(sweep / 0.06)).
ArcPoints value_arc_points(Point c, float r, float v);

}  // namespace tarn::editor
