#pragma once
// The views of the main layout, each drawn inside the rectangle draw_main
// gives it. Views that can be clicked return what was clicked; draw_main turns
// that into a gesture.

#include <array>
#include <optional>

#include "dsp/limiter_settings.h"
#include "editor/geometry.h"
#include "editor/state/burst_response.h"

namespace tarn::editor {

struct EditorState;

// [main-thread] Click code: 0 none, 1 the envelope block, 2 the stage block.
int draw_flow_strip(const Rect& r, EditorState& state, const dsp::LimiterSettings& settings,
                    float drive_db);
// [main-thread]
void draw_signal_view(const Rect& r, EditorState& state, const dsp::LimiterSettings& settings);
// [main-thread]
void draw_transfer_view(const Rect& r, EditorState& state, const dsp::LimiterSettings& settings);
// [main-thread] The index of the law clicked this frame, if any.
std::optional<int> draw_law_picker(const Rect& r, EditorState& state,
                                   const dsp::LimiterSettings& settings);
// [main-thread]
void draw_level_meters(const Rect& r, EditorState& state, float frame_seconds);
// [main-thread] bands: the three band markers of the per-band detector, if shown.
void draw_envelope_view(const Rect& r, const BurstResponse& response, float threshold,
                        std::optional<std::array<float, 3>> bands);
// [main-thread]
void draw_residual_view(const Rect& r, const dsp::LimiterSettings& settings, float sample_rate);

}  // namespace tarn::editor
