#include "plot_layout.h"

#include <algorithm>
#include <cmath>

namespace tarn::render {
namespace {

constexpr double left = 64, right = 16, top = 40, bottom = 30, gap = 10;

}  // namespace

PlotLayout plot_layout(unsigned width, unsigned height, uint32_t channels, double input_peak_db,
                       double max_reduction_db) {
    PlotLayout p;
    p.top_db = std::max(6.0, 6.0 * std::ceil(input_peak_db / 6.0));
    p.bottom_db = p.top_db - 60.0;
    p.reduction_db = std::max(6.0, 3.0 * std::ceil(max_reduction_db / 3.0));
    const double w = width - left - right;
    const double body = height - top - bottom;
    const double reduction_h = std::floor(body / 4.0);
    const uint32_t lanes = std::max<uint32_t>(channels, 1);
    const double lane_h = std::floor((body - reduction_h - gap * lanes) / lanes);
    double y = top;
    for (uint32_t c = 0; c < lanes; ++c, y += lane_h + gap) p.levels.push_back({left, y, w, lane_h});
    p.reduction = {left, y, w, reduction_h};
    return p;
}

}  // namespace tarn::render
