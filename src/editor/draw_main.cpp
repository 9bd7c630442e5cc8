#include "editor/draw_main.h"

#include <algorithm>

#include "editor/editor_state.h"
#include "editor/main_geometry.h"
#include "editor/panel.h"
#include "editor/theme/palette.h"
#include "editor/views/views.h"
#include "plugin/tarn_params.h"

namespace tarn::editor {

void draw_main(Rect window, EditorState& state, float sample_rate) {
    const dsp::LimiterSettings settings = state.analysis.settings();
    const MainGeometry g = main_geometry(window);
    const float s = std::min(g.views.height(), 360.0f);
    draw_transfer_view({window.right - 160.0f - s, g.views.top, window.right - 160.0f, g.views.bottom}, state,
                       settings);
    draw_panel(g.level_panel, "Level", COLOR_LEVEL);
    const Rect env = draw_panel(g.envelope_panel, "Envelope", COLOR_ENVELOPE);
    std::optional<std::array<float, 3>> bands;
    const auto newest = state.analysis.latest();
    if (settings.per_band && settings.envelope_on && newest) bands = {{newest->band_low, newest->band_mid, newest->band_high}};
    draw_envelope_view({env.left, env.top + 132.0f, env.right, env.bottom},
                       state.analysis.burst_response(settings), static_cast<float>(settings.threshold), bands);
    const Rect st = draw_panel(g.stage_panel, settings.residual ? "Residual" : "Saturator", COLOR_STAGE);
    if (settings.residual)
        draw_residual_view({st.left, st.top + 132.0f, st.right, st.bottom}, settings, sample_rate);
    else
        (void)draw_law_picker({st.left + 92.0f, st.top, st.right, st.bottom}, state, settings);
}

}  // namespace tarn::editor
