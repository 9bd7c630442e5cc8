// The signal-flow strip: INPUT, ENVELOPE, the stage and OUTPUT as blocks
// joined by arrows, each lit by the work its part does. ENVELOPE and the
// stage block are also switches; the layout turns their clicks into gestures.

#include <cmath>

#include <imgui.h>

#include "editor/editor_state.h"
#include "editor/paint.h"
#include "editor/theme/palette.h"
#include "editor/views/flow_blocks.h"
#include "editor/views/read_out.h"
#include "editor/views/views.h"

namespace tarn::editor {
namespace {

constexpr float gap = 34.0f; // between blocks, where the arrows sit
constexpr float corner_radius = 10.0f;
constexpr FontStyle label_font{12.0f, Family::semibold};
constexpr FontStyle value_font{12.0f, Family::regular};

// The two switches: their click code and hover text.
struct BlockAction {
    int code;
    const char* hover;
};
constexpr BlockAction actions[4] = {
    {0, nullptr},
    {1, "Click to switch the envelope limiter on or off"},
    {2, "Click to switch between the saturator and the residual stage"},
    {0, nullptr},
};

float unit(float t) {
    return std::fmin(std::fmax(t, 0.0f), 1.0f);
}

// The arrow from a block's right edge across the gap to the next block.
void draw_arrow(float from_x, float cy) {
    paint_shape(Segment{{from_x + 6.0f, cy}, {from_x + 26.0f, cy}, 1.5f, COLOR_LINE});
    const Point tip[] = {
        {from_x + 28.0f, cy}, {from_x + 21.0f, cy - 4.5f}, {from_x + 21.0f, cy + 4.5f}};
    paint_shape(Polyline{tip, true, COLOR_LINE, 0.0f, COLOR_LINE});
}

void draw_block(const FlowBlock& b, const Rect& r, bool hovered, bool thick_when_hovered) {
    const float t = unit(b.intensity);
    const float cy = (r.top + r.bottom) * 0.5f;
    paint_rect(r, corner_radius, mix_color(COLOR_WINDOW, b.color, unit(0.55f * t)), 0.0f,
               COLOR_WINDOW);
    const Color border =
        b.active ? mix_color(COLOR_GRID, b.color, unit(0.35f + 0.65f * t)) : COLOR_GRID;
    paint_rect(r, corner_radius, Color{0, 0, 0, 0}, hovered && thick_when_hovered ? 2.0f : 1.0f,
               border);
    paint_text({r.left + 14.0f, cy - 8.0f}, LEFT_CENTRE, b.label, label_font,
               b.active ? COLOR_TEXT : COLOR_DISABLED);
    const auto grey = static_cast<std::uint8_t>(std::lround(130.0f + 104.0f * t));
    paint_text({r.left + 14.0f, cy + 9.0f}, LEFT_CENTRE, b.value, value_font,
               b.active ? Color{grey, grey, grey, 255} : COLOR_DISABLED);
    const Color dot = b.active ? mix_color(COLOR_GRID, b.color, unit(0.3f + 0.7f * t)) : COLOR_GRID;
    paint_circle({r.right - 16.0f, cy}, 5.0f, dot);
}

} // namespace

int draw_flow_strip(const Rect& r, EditorState& state, const dsp::LimiterSettings& settings,
                    float drive_db) {
    AnalysisState& analysis = state.analysis;
    AnalysisMemory& memory = analysis.memory();
    const FlowLevels levels = flow_levels(analysis.latest());
    advance_read_out(memory.excess, ceiling_excess_db(levels, settings),
                     meter_frame_seconds(ImGui::GetIO().DeltaTime));
    const auto blocks = flow_blocks(levels, memory, settings, drive_db);

    const float w = (r.width() - 3.0f * gap) * 0.25f;
    const float cy = (r.top + r.bottom) * 0.5f;
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    ImGui::PushID("flow");
    int clicked = 0;
    for (int k = 0; k < 4; ++k) {
        const float left = r.left + static_cast<float>(k) * (w + gap);
        const Rect block{left, r.top, left + w, r.bottom};
        ImGui::SetCursorScreenPos(ImVec2(block.left, block.top));
        ImGui::PushID(k);
        const bool pressed = ImGui::InvisibleButton("block", ImVec2(w, block.height()));
        const bool hovered = ImGui::IsItemHovered();
        ImGui::PopID();
        draw_block(blocks[k], block, hovered, k == 1);
        if (k < 3) draw_arrow(block.right, cy);
        if (actions[k].hover == nullptr) continue;
        if (hovered) ImGui::SetTooltip("%s", actions[k].hover);
        if (pressed) clicked = actions[k].code;
    }
    ImGui::PopID();
    ImGui::SetCursorScreenPos(cursor);
    return clicked;
}

} // namespace tarn::editor
