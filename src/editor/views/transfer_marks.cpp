#include "editor/views/transfer_marks.h"

#include <algorithm>
#include <cmath>

namespace tarn::editor {
namespace {

constexpr float silence = 1e-5f;
constexpr float envelope_margin = 1e-4f;

// v clamped to [0, limit]; a value that is not a number counts as 0.
float clamp_level(float v, float limit) { return std::fmin(std::fmax(v, 0.0f), limit); }

}  // namespace

std::uint8_t trail_alpha(std::size_t k) {
    const float fresh = 1.0f - static_cast<float>(k) / static_cast<float>(TRAIL_RECORDS);
    return static_cast<std::uint8_t>(std::clamp(fresh * fresh * 255.0f, 0.0f, 255.0f));
}

std::size_t trail_dots(std::span<const MeterRecord> records, float ceiling, const PlotMap& map,
                       std::span<TrailDot, TRAIL_RECORDS> out) {
    if (records.size() > TRAIL_RECORDS) records = records.last(TRAIL_RECORDS);
    std::size_t count = 0;
    for (std::size_t j = 0; j < records.size(); ++j) {
        const MeterRecord& r = records[j];
        if (!(r.stage_in_peak >= silence)) continue;
        const std::size_t k = records.size() - 1 - j;
        const float x = std::fmin(r.stage_in_peak, 2.0f * ceiling);
        const float y = clamp_level(std::fmax(r.stage_out_max, -r.stage_out_min), 1.45f * ceiling);
        out[count++] = {map.at(x, y), k == 0 ? 5.0f : 2.5f, trail_alpha(k)};
    }
    return count;
}

InputMarker input_marker(const MeterRecord& newest, float ceiling, const PlotMap& map) {
    const float limit = 2.0f * ceiling;
    const float input = clamp_level(std::fmax(newest.input_max, -newest.input_min), limit);
    const float stage = clamp_level(newest.stage_in_peak, limit);
    return {map.x(input), map.x(stage), input - stage > envelope_margin};
}

}  // namespace tarn::editor
