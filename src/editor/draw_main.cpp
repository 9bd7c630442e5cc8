#include "editor/draw_main.h"

#include "editor/editor_state.h"
#include "editor/main_geometry.h"
#include "editor/panel.h"
#include "editor/theme/palette.h"
#include "plugin/tarn_params.h"

namespace tarn::editor {

void draw_main(Rect window, EditorState& state, float sample_rate) {
    (void)sample_rate;
    const TarnParams& params = state.analysis.params();
    const MainGeometry g = main_geometry(window);
    draw_panel(g.level_panel, "Level", COLOR_LEVEL);
    draw_panel(g.envelope_panel, "Envelope", COLOR_ENVELOPE);
    const bool residual = params.stage_mode() == StageMode::residual;
    draw_panel(g.stage_panel, residual ? "Residual" : "Saturator", COLOR_STAGE);
}

}  // namespace tarn::editor
