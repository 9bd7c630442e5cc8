#include <algorithm>
#include <array>
#include <optional>

#include <imgui.h>

#include "editor/editor_state.h"
#include "editor/layout/panels.h"
#include "editor/paint.h"
#include "editor/panel.h"
#include "editor/theme/palette.h"
#include "editor/views/views.h"
#include "editor/widgets/choice_bar.h"
#include "editor/widgets/hover_texts.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/toggle_switch.h"

namespace tarn::editor {
namespace {

// The newest record's band levels, shown while the per-band detector works.
std::optional<std::array<float, 3>> band_levels(const AnalysisState& analysis, const dsp::LimiterSettings& s) {
    if (!s.per_band || !s.envelope_on) return std::nullopt;
    const auto latest = analysis.latest();
    if (!latest) return std::nullopt;
    return std::array<float, 3>{latest->band_low, latest->band_mid, latest->band_high};
}

}  // namespace

void draw_envelope_panel(Rect panel, const PanelInputs& in) {
    TarnParams& p = in.state.analysis.params();
    const auto& s = in.settings;
    const bool on = s.envelope_on;
    const Rect c = draw_panel(panel, "Envelope", COLOR_ENVELOPE);

    ImGui::SetCursorScreenPos(ImVec2(panel.right - 48.0f, panel.top + 8.0f));
    toggle_switch(in.controls, p.env_on, COLOR_ENVELOPE, hover::env_on);

    ImGui::SetCursorScreenPos(ImVec2(c.left, c.top));
    choice_bar(in.controls, p.detector, on ? COLOR_ENVELOPE : COLOR_DISABLED, hover::detector,
               std::min(c.width(), 240.0f));

    const KnobSetup attack{&p.attack, on, COLOR_ENVELOPE, std::nullopt, hover::attack};
    const Rect row{c.left, c.top + 32.0f, c.right, c.top + 128.0f};
    if (s.per_band) {
        const KnobSetup knobs[] = {attack, {&p.periods, on, COLOR_ENVELOPE, std::nullopt, hover::periods}};
        knob_row(row, in.controls, knobs);
    } else {
        const KnobSetup knobs[] = {attack, {&p.hold, on, COLOR_ENVELOPE, std::nullopt, hover::hold},
                                  {&p.release, on, COLOR_ENVELOPE, std::nullopt, hover::release}};
        knob_row(row, in.controls, knobs);
    }

    const Rect view{c.left, c.top + 132.0f, c.right, c.bottom};
    draw_envelope_view(view, in.state.analysis.burst_response(s), static_cast<float>(s.threshold),
                       band_levels(in.state.analysis, s));
    if (!on) paint_rect(view, 6.0f, with_alpha(COLOR_BACKGROUND, 170), 0.0f, COLOR_BACKGROUND);
}

}  // namespace tarn::editor
