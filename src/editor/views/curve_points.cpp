#include "editor/views/curve_points.h"

namespace tarn::editor {

void sample_curve(const dsp::Shaper& shaper, double x_min, double x_max, CurveHalf half, const PlotMap& map,
                  std::span<Point> out) {
    if (out.size() < 2) return;
    const double last = static_cast<double>(out.size() - 1);
    const bool folded = half == CurveHalf::negative_folded;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = x_min + static_cast<double>(i) * (x_max - x_min) / last;
        const double y = folded ? -shaper.shape(-x) : shaper.shape(x);
        out[i] = map.at(static_cast<float>(x), static_cast<float>(y));
    }
}

}  // namespace tarn::editor
