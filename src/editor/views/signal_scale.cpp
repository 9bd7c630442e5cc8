#include "editor/views/signal_scale.h"

#include <algorithm>
#include <cmath>

namespace tarn::editor {
namespace {

float finite_or_zero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

} // namespace

float signal_peak(std::span<const MeterRecord> records) {
    float peak = 0.0f;
    for (const MeterRecord& r : records)
        peak =
            std::fmax(peak, std::fmax(finite_or_zero(r.input_max), finite_or_zero(-r.input_min)));
    return peak;
}

float next_signal_scale(float scale, float peak, float ceiling) {
    const float target = std::fmax(1.06f * peak, 1.3f * ceiling);
    if (!(scale >= target)) return target; // also mends a kept scale that is not a number
    return scale + 0.02f * (target - scale);
}

AmplitudeAxis::AmplitudeAxis(float top, float bottom, float scale)
    : mid((top + bottom) * 0.5f), half((bottom - top) * 0.5f), s(std::fmax(scale, 1e-6f)) {}

float AmplitudeAxis::y(float v) const {
    if (std::isnan(v)) return mid;
    return mid - half * std::clamp(v, -s, s) / s;
}

} // namespace tarn::editor
