#include "editor/views/level_meters.h"

#include <cmath>

#include "editor/views/read_out.h"
#include "editor/views/view_text.h"

namespace tarn::editor {
namespace {

constexpr float hold_seconds = 1.5f;

// 20 log10 of a linear value floored at 1e-12 (a NaN gives the floor).
float db_of(float linear) {
    return 20.0f * std::log10(std::fmin(std::fmax(linear, 1e-12f), 1e12f));
}

bool is_level(MeterIndex m) {
    return m == meter_in || m == meter_out;
}

} // namespace

std::array<float, meter_count> meter_quantities(const MeterRecord& r) {
    const float input = std::fmax(r.input_max, -r.input_min);
    const float out = std::fmax(r.stage_out_max, -r.stage_out_min);
    const float stage =
        r.stage_in_peak > 1e-6f ? std::fmax(db_of(r.stage_in_peak) - db_of(out), 0.0f) : 0.0f;
    return {db_of(input), -db_of(r.env_gain_min), stage,
            db_of(std::fmax(out, 0.0f) * r.output_gain)};
}

float meter_fall_rate(MeterIndex m) {
    return is_level(m) ? 20.0f : 15.0f;
}

void advance_meter(LevelMemory& m, MeterIndex which, float q, float dt) {
    if (m.displayed < q)
        m.displayed = q;
    else
        m.displayed = std::fmax(m.displayed - meter_fall_rate(which) * dt, q);
    if (q > m.held || m.hold_timer > hold_seconds) {
        m.held = q;
        m.hold_timer = 0.0f;
    } else {
        m.hold_timer += dt;
    }
    advance_read_out(m.read_out, q, dt);
}

float meter_fraction(MeterIndex m, float db) {
    const float n = is_level(m) ? (db + 36.0f) / 42.0f : db / 18.0f;
    return std::fmin(std::fmax(n, 0.0f), 1.0f); // a NaN gives 0
}

std::string meter_text(MeterIndex m, float db) {
    if (is_level(m)) return db < -99.0f ? "-∞" : one_decimal(db);
    const float v = std::fmax(db, 0.0f);
    return v >= 0.05f ? one_decimal(v, MINUS_SIGN) : "0.0";
}

} // namespace tarn::editor
