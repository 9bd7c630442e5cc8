#include "editor/views/flow_blocks.h"

#include <cmath>

#include "editor/theme/palette.h"
#include "editor/views/view_text.h"

namespace tarn::editor {
namespace {

constexpr Color input_grey = rgb(0x9a9a9a);

float db_of(float linear) {
    return 20.0f * std::log10(std::fmax(linear, 1e-12f));
}

// A reduction as the strip writes it: "−3.2 dB".
std::string reduction_text(float shown_db) {
    return one_decimal(std::fmax(shown_db, 0.0f), MINUS_SIGN, " dB");
}

std::string stage_text(const AnalysisMemory& m) {
    if (m.excess.shown > 0.005f) return one_decimal(m.excess.shown, "+", " dB over the ceiling");
    return reduction_text(m.meters[meter_stg].read_out.shown);
}

std::string output_text(float shown_db) {
    return shown_db < -99.0f ? "-∞ dBFS" : one_decimal(shown_db, {}, " dBFS");
}

} // namespace

FlowLevels flow_levels(const std::optional<MeterRecord>& newest) {
    if (!newest) return {};
    const MeterRecord& r = *newest;
    return {db_of(r.env_gain_min), r.stage_in_peak, std::fmax(r.stage_out_max, -r.stage_out_min)};
}

float ceiling_excess_db(const FlowLevels& levels, const dsp::LimiterSettings& s) {
    const float ceiling = static_cast<float>(s.threshold + s.room);
    return db_of(std::fmax(levels.stage_out, 0.0f) / ceiling);
}

std::array<FlowBlock, 4> flow_blocks(const FlowLevels& levels, const AnalysisMemory& memory,
                                     const dsp::LimiterSettings& s, float drive_db) {
    const float envelope_reduction = -levels.env_gain_db / 6.0f;
    float stage_reduction = 0.0f;
    if (levels.stage_in > 1e-6f)
        stage_reduction = std::fmax(db_of(levels.stage_in) - db_of(levels.stage_out), 0.0f) / 3.0f;
    const float env_shown = memory.meters[meter_env].read_out.shown;
    return {{
        {signed_one_decimal(drive_db, " dB drive"), "INPUT", input_grey, 0.0f, true},
        {s.envelope_on ? reduction_text(env_shown) : "off", "ENVELOPE", COLOR_ENVELOPE,
         envelope_reduction, s.envelope_on},
        {stage_text(memory), s.residual ? "RESIDUAL" : "SATURATOR", COLOR_STAGE, stage_reduction,
         true},
        {output_text(memory.meters[meter_out].read_out.shown), "OUTPUT", COLOR_LEVEL, 0.0f, true},
    }};
}

} // namespace tarn::editor
