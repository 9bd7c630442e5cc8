#include <cmath>

#include <imgui.h>

#include "editor/editor_state.h"
#include "editor/layout/panels.h"
#include "editor/paint.h"
#include "editor/panel.h"
#include "editor/theme/palette.h"
#include "editor/widgets/choice_bar.h"
#include "editor/widgets/hover_texts.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/toggle_switch.h"

namespace tarn::editor {
namespace {

constexpr FontStyle caption_font{12.0f, Family::regular};
constexpr FontStyle value_font{12.0f, Family::semibold};
constexpr FontStyle note_font{11.0f, Family::regular};

void caption(Point at, const char* text) { paint_text(at, LEFT_CENTRE, text, caption_font, COLOR_LABEL); }

}  // namespace

void draw_level_panel(Rect panel, const PanelInputs& in) {
    TarnParams& p = in.state.analysis.params();
    const Rect c = draw_panel(panel, "Level", COLOR_LEVEL);
    const bool follow = p.out_follow.value();
    const KnobSetup knobs[] = {
        {&p.drive, true, COLOR_LEVEL, std::nullopt, hover::drive},
        {&p.threshold, true, COLOR_LEVEL, std::nullopt, hover::threshold},
        {&p.buffer, true, COLOR_ACCENT, std::nullopt, hover::buffer},
        follow ? KnobSetup{&p.output, false, COLOR_LEVEL, -p.buffer.value(), hover::output_following}
               : KnobSetup{&p.output, true, COLOR_LEVEL, std::nullopt, hover::output},
    };
    knob_row({c.left, c.top, c.right, c.top + 96.0f}, in.controls, knobs);

    ImGui::SetCursorScreenPos(ImVec2(c.left, c.top + 104.0f));
    choice_bar(in.controls, p.law, COLOR_STAGE, hover::law, c.width());

    char text[64];
    const auto& s = in.settings;
    caption({c.left, c.top + 152.0f}, "Untouched up to");
    format_dbfs(text, sizeof text, s.threshold);
    paint_text({c.right, c.top + 152.0f}, RIGHT_CENTRE, text, value_font, COLOR_TEXT);

    caption({c.left, c.top + 172.0f}, "Ceiling");
    format_dbfs(text, sizeof text, s.threshold + s.room);
    const Rect ceiling = paint_text({c.right, c.top + 172.0f}, RIGHT_CENTRE, text, value_font, COLOR_ENVELOPE);
    const double ceiling_db = 20.0 * std::log10(std::max(s.threshold + s.room, 1e-12));
    const double output_db = follow ? -p.buffer.value() : p.output.value();
    format_at_output(text, sizeof text, ceiling_db, output_db);
    paint_text({ceiling.left - 8.0f, c.top + 172.0f}, RIGHT_CENTRE, text, note_font, COLOR_LABEL);

    caption({c.left, c.top + 192.0f}, "Output follows the buffer");
    ImGui::SetCursorScreenPos(ImVec2(c.right - SWITCH_WIDTH, c.top + 183.0f));
    toggle_switch(in.controls, p.out_follow, COLOR_LEVEL, hover::out_follow);
}

}  // namespace tarn::editor
