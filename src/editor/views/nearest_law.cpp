#include "editor/views/nearest_law.h"

#include <cmath>

namespace tarn::editor {

std::optional<NearestLaw> nearest_law(Point pointer, std::span<const LawCurve, LAW_COUNT> curves) {
    std::optional<NearestLaw> best;
    for (std::size_t law = 0; law < curves.size(); ++law) {
        for (const Point& p : curves[law]) {
            const float d = std::hypot(p.x - pointer.x, p.y - pointer.y);
            if (!std::isnan(d) && (!best || d < best->distance)) best = NearestLaw{static_cast<int>(law), d};
        }
    }
    return best;
}

}  // namespace tarn::editor
