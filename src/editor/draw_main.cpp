#include "editor/draw_main.h"

#include <imgui.h>

#include "editor/editor_state.h"
#include "editor/header/header.h"
#include "editor/layout/clicks.h"
#include "editor/layout/panels.h"
#include "editor/main_geometry.h"
#include "editor/views/views.h"
#include "plugin/tarn_params.h"
#include "update/update_check.h"

namespace tarn::editor {

void draw_main(Rect window, EditorState& state, float sample_rate, const LogoImage& logo) {
    TarnParams& params = state.analysis.params();
    const dsp::LimiterSettings settings = state.analysis.settings();
    const MainGeometry g = main_geometry(window);
    ControlContext controls{*state.gui_context, state.field};
    state.launcher.reap();

    draw_header(g, state, controls, logo, update::newer_release());

    const int strip_click = draw_flow_strip(g.strip, state, settings, params.drive.value());
    apply_strip_click(strip_click, controls.gestures, params);

    draw_signal_view(g.signal_view, state, settings);
    draw_transfer_view(g.transfer_view, state, settings);
    draw_level_meters(g.meters, state, ImGui::GetIO().DeltaTime);

    const PanelInputs in{state, controls, settings, sample_rate};
    draw_level_panel(g.level_panel, in);
    draw_envelope_panel(g.envelope_panel, in);
    draw_stage_panel(g.stage_panel, window.right, in);
}

}  // namespace tarn::editor
