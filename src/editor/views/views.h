#pragma once
// The views the main layout draws, each in the rectangle it is handed.
// All: [main-thread], inside a frame.

#include <array>
#include <optional>

#include "dsp/limiter_settings.h"
#include "editor/geometry.h"
#include "editor/state/burst_response.h"

namespace tarn::editor {

struct EditorState;

void draw_transfer_view(const Rect&, EditorState&, const dsp::LimiterSettings&);
std::optional<int> draw_law_picker(const Rect&, EditorState&, const dsp::LimiterSettings&);  // clicked law index
void draw_envelope_view(const Rect&, const BurstResponse&, float threshold, std::optional<std::array<float, 3>> bands);
void draw_residual_view(const Rect&, const dsp::LimiterSettings&, float sample_rate);

}  // namespace tarn::editor
