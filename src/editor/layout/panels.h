#pragma once
// The three control panels of the main layout, each drawn in its rectangle
// with its controls, read-outs and views. [main-thread], inside draw_main.

#include "dsp/limiter_settings.h"
#include "editor/geometry.h"
#include "editor/widgets/control_context.h"

namespace tarn::editor {

struct EditorState;

struct PanelInputs {
    EditorState& state;
    ControlContext& controls;
    const dsp::LimiterSettings& settings;
    float sample_rate = 0.0f;
};

void draw_level_panel(Rect panel, const PanelInputs& in);
void draw_envelope_panel(Rect panel, const PanelInputs& in);
// window_right: the window's right edge, where the residual warning hangs.
void draw_stage_panel(Rect panel, float window_right, const PanelInputs& in);

// The read-out texts: "-1.50 dBFS", the output's "at the output -1.50 ·" and
// the cascade's span "-1.5 → -7.5 dBFS". Return the length written.
int format_dbfs(char* out, int size, double linear);
int format_at_output(char* out, int size, double ceiling_db, double output_db);
int format_cascade_span(char* out, int size, double threshold, double step_ratio);

}  // namespace tarn::editor
