#include <algorithm>

#include <imgui.h>

#include "editor/editor_state.h"
#include "editor/layout/clicks.h"
#include "editor/layout/panels.h"
#include "editor/paint.h"
#include "editor/panel.h"
#include "editor/theme/palette.h"
#include "editor/views/views.h"
#include "editor/widgets/choice_bar.h"
#include "editor/widgets/hover_texts.h"
#include "editor/widgets/knob.h"

namespace tarn::editor {
namespace {

constexpr std::string_view warning_hover =
    "The low-pass delays the correction: bass can overshoot the ceiling, treble passes almost whole";

void draw_residual(Rect panel, float window_right, const PanelInputs& in) {
    TarnParams& p = in.state.analysis.params();
    const auto& s = in.settings;
    const Rect c = draw_panel(panel, "Residual", COLOR_STAGE);

    ImGui::SetCursorScreenPos(ImVec2(window_right - 166.0f, panel.top + 7.0f));
    ImGui::InvisibleButton("residual-warning", ImVec2(138.0f, 20.0f));
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%.*s", static_cast<int>(warning_hover.size()), warning_hover.data());
    paint_text({window_right - 30.0f, panel.top + 17.0f}, RIGHT_CENTRE, "\u26a0 ceiling not held",
               {11.5f, Family::regular}, COLOR_ENVELOPE);

    ImGui::SetCursorScreenPos(ImVec2(c.left, c.top));
    choice_bar(in.controls, p.topology, COLOR_STAGE, hover::topology, std::min(c.width(), 240.0f));

    const bool cascade = s.topology == dsp::ResidualTopology::cascade;
    const KnobSetup knobs[] = {{&p.cutoff1, true, COLOR_STAGE, std::nullopt, hover::cutoff1},
                              {&p.cutoff2, true, COLOR_STAGE, std::nullopt, hover::cutoff2},
                              {&p.step, true, COLOR_STAGE, std::nullopt, hover::step}};
    knob_row({c.left, c.top + 32.0f, c.right, c.top + 128.0f}, in.controls,
             std::span<const KnobSetup>(knobs, cascade ? 3 : 1));

    draw_residual_view({c.left, c.top + 132.0f, c.right, c.bottom}, s, in.sample_rate);
    if (cascade) {
        char text[64];
        format_cascade_span(text, sizeof text, s.threshold, s.step_ratio);
        paint_text({c.right, c.top + 13.0f}, RIGHT_CENTRE, text, {11.0f, Family::regular}, COLOR_LABEL);
    }
}

void draw_saturator(Rect panel, const PanelInputs& in) {
    TarnParams& p = in.state.analysis.params();
    const Rect c = draw_panel(panel, "Saturator", COLOR_STAGE);
    ImGui::SetCursorScreenPos(ImVec2(c.left, c.top));
    knob(in.controls, {&p.asymmetry, true, COLOR_STAGE, std::nullopt, hover::asymmetry});
    const auto law = draw_law_picker({c.left + 92.0f, c.top, c.right, c.bottom}, in.state, in.settings);
    apply_law_click(law, in.controls.gestures, p);
}

}  // namespace

void draw_stage_panel(Rect panel, float window_right, const PanelInputs& in) {
    if (in.settings.residual) {
        draw_residual(panel, window_right, in);
    } else {
        draw_saturator(panel, in);
    }
}

}  // namespace tarn::editor
