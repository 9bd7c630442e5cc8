#pragma once
// Which of the law picker's curves the pointer is nearest to.

#include <array>
#include <optional>
#include <span>

#include "editor/geometry.h"

namespace tarn::editor {

inline constexpr std::size_t LAW_COUNT = 4;
inline constexpr std::size_t LAW_POINTS = 161;
using LawCurve = std::array<Point, LAW_POINTS>;

struct NearestLaw {
    int law = 0;
    float distance = 0.0f;  // px, to the nearest point of that law's curve
};

// The law whose points come closest to the pointer (Euclidean, in pixels);
// on a tie the earlier law. Distances that are not a number are ignored;
// none when no distance is a number.
std::optional<NearestLaw> nearest_law(Point pointer, std::span<const LawCurve, LAW_COUNT> curves);

// A click picks the nearest law only when it lies within this distance.
inline constexpr float PICK_DISTANCE = 10.0f;

}  // namespace tarn::editor
