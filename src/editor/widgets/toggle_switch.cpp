#include "editor/widgets/toggle_switch.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "editor/paint.h"
#include "editor/theme/palette.h"
#include "framework/params/toggle_param.h"

namespace tarn::editor {
namespace {

constexpr float animation_seconds = 0.2f, thumb_radius = 6.5f;

}  // namespace

float switch_travel(float t, bool on, float dt) {
    const float step = std::max(dt, 0.0f) / animation_seconds;
    return on ? std::min(1.0f, t + step) : std::max(0.0f, t - step);
}

Response toggle_switch(ControlContext& context, fw::ToggleParam& p, Color color, std::string_view hover) {
    ImGui::PushID(p.name().data(), p.name().data() + p.name().size());
    ImGui::InvisibleButton("switch", ImVec2(SWITCH_WIDTH, SWITCH_HEIGHT));
    const ImGuiID id = ImGui::GetItemID();
    ImGui::PopID();
    const Response response{ImGui::IsItemHovered(), ImGui::IsItemActive()};
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) send_value(context.gestures, p, p.unmodulated() ? 0.0f : 1.0f);

    // The travel lives in the toolkit's per-id memory; a switch seen for the
    // first time starts where its parameter is.
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const bool on = p.unmodulated();
    float* travel = storage.GetFloatRef(id, -1.0f);
    *travel = *travel < 0.0f ? (on ? 1.0f : 0.0f) : switch_travel(*travel, on, ImGui::GetIO().DeltaTime);
    const float t = *travel;

    const ImVec2 a = ImGui::GetItemRectMin();
    const Rect track{a.x, a.y, a.x + SWITCH_WIDTH, a.y + SWITCH_HEIGHT};
    paint_rect(track, 9.0f, mix_color(COLOR_WIDGET, color, t), 1.0f, COLOR_LINE);
    const auto grey = static_cast<std::uint8_t>(std::lround(130.0f + 104.0f * t));
    paint_circle({a.x + 9.0f + (SWITCH_WIDTH - SWITCH_HEIGHT) * t, a.y + SWITCH_HEIGHT * 0.5f}, thumb_radius,
                 Color{grey, grey, grey, 255});
    if (response.hovered && !hover.empty())
        ImGui::SetTooltip("%.*s", static_cast<int>(hover.size()), hover.data());
    return response;
}

}  // namespace tarn::editor
