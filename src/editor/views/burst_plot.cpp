#include "editor/views/burst_plot.h"

#include <algorithm>
#include <cmath>

namespace tarn::editor {

Point BurstPlot::at(std::size_t i, float gain) const {
    const float x = plot.left + plot.width() * (static_cast<float>(i) * step / duration);
    const float depth = std::clamp(-gain_db(gain) / BURST_PLOT_DB, 0.0f, 1.0f);
    return {x, plot.top + plot.height() * depth};
}

Rect burst_plot_rect(const Rect& view, bool with_bands) {
    const float bands = with_bands ? 48.0f : 0.0f;
    return {view.left + 42.0f, view.top + 22.0f, view.right - 8.0f - bands, view.bottom - 20.0f};
}

float gain_db(float gain) { return 20.0f * std::log10(std::fmax(gain, 1e-12f)); }

std::optional<Point> recovery_marker(const BurstPlot& plot, std::span<const float> gains, float burst_end) {
    float depth = 0.0f;
    for (const float g : gains) depth = std::fmin(depth, gain_db(g));
    if (depth > -0.3f || !(plot.step > 0.0f)) return std::nullopt;
    const float from = std::trunc(burst_end / plot.step);
    const std::size_t start = from > 0.0f ? static_cast<std::size_t>(std::fmin(from, 1e9f)) : 0;
    for (std::size_t i = start; i < gains.size(); ++i) {
        if (gain_db(gains[i]) > depth / 2.0f)
            return Point{plot.at(i, gains[i]).x, plot.plot.top + plot.plot.height() * std::fmin(1.0f, -depth / 14.0f)};
    }
    return std::nullopt;
}

}  // namespace tarn::editor
