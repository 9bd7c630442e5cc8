#pragma once
// What the four blocks of the signal-flow strip show: INPUT, ENVELOPE, the
// stage and OUTPUT, each lit as far as its part of the path works. The
// drawing is draw_flow_strip (views.h).

#include <array>
#include <optional>
#include <string>

#include "dsp/limiter_settings.h"
#include "editor/state/analysis_memory.h"
#include "editor/theme/color.h"
#include "plugin/meter_record.h"

namespace tarn::editor {

struct FlowBlock {
    std::string value; // the figure under the label
    const char* label = "";
    Color color;
    float intensity = 0.0f; // 0 at rest, 1 fully lit; not clamped
    bool active = true;
};

// The newest record's envelope gain (dB, 0 or below), the stage input's peak
// and the stage output's peak (both linear).
struct FlowLevels {
    float env_gain_db = 0.0f;
    float stage_in = 0.0f;
    float stage_out = 0.0f;
};

// From the newest record; with none the envelope is at rest (0 dB) and both
// peaks are 0, so an empty history lights no block.
FlowLevels flow_levels(const std::optional<MeterRecord>& newest);

// dB by which the stage output's peak exceeds the ceiling (threshold + room),
// floored at -240 dB.
float ceiling_excess_db(const FlowLevels& levels, const dsp::LimiterSettings& s);

// The blocks, from the frame's levels, the read-outs the meters keep (ENV,
// STG, OUT), the excess read-out and the current drive in dB.
std::array<FlowBlock, 4> flow_blocks(const FlowLevels& levels, const AnalysisMemory& memory,
                                     const dsp::LimiterSettings& s, float drive_db);

} // namespace tarn::editor
