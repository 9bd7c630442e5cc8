#include "editor/widgets/readout.h"

#include <algorithm>
#include <string>

#include <imgui.h>

#include "editor/paint.h"
#include "editor/theme/palette.h"
#include "editor/typing.h"
#include "editor/widgets/knob.h"
#include "framework/params/param.h"

namespace tarn::editor {
namespace {

constexpr float height = 18.0f, field_inset = 4.0f;
constexpr FontStyle value_font{12.5f, Family::regular};
constexpr FontStyle field_font{12.0f, Family::regular};

bool pressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }

void open_field(ValueField& field, std::uint32_t id, const fw::Param& p, float v) {
    const std::string text = p.text(v, false);
    field.id = id;
    field.text.fill('\0');
    std::copy_n(text.begin(), std::min(text.size(), field.text.size() - 1), field.text.begin());
}

// The open field over the read-out area, and what the keys and the pointer do to it.
void edit(ControlContext& context, fw::Param& p, Rect area) {
    ImGui::SetCursorScreenPos(ImVec2(area.left + field_inset, area.top));
    ImGui::PushFont(find_font(field_font));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(3.0f, (height - field_font.size) * 0.5f));
    ImGui::SetNextItemWidth(area.width() - 2.0f * field_inset);
    ImGui::SetKeyboardFocusHere();
    ImGui::InputText("##value", context.field.text.data(), context.field.text.size(), ImGuiInputTextFlags_AutoSelectAll);
    ImGui::PopStyleVar();
    ImGui::PopFont();
    set_typing();
    if (pressed(ImGuiKey_Enter) || pressed(ImGuiKey_KeyPadEnter)) {
        if (const auto value = p.parse(trimmed(context.field.text.data()))) send_value(context.gestures, p, *value);
        context.field.id = 0;
    } else if (pressed(ImGuiKey_Escape) ||
               (ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
                !ImGui::IsMouseHoveringRect(ImVec2(area.left, area.top), ImVec2(area.right, area.bottom), false))) {
        context.field.id = 0;
    }
}

}  // namespace

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

void readout(ControlContext& context, std::uint32_t knob_id, const KnobSetup& setup, float v, Color text_color) {
    fw::Param& p = *setup.param;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const Rect area{at.x, at.y, at.x + KNOB_WIDTH, at.y + height};
    if (context.field.id == knob_id) {
        if (setup.enabled) {
            edit(context, p, area);
            return;
        }
        context.field.id = 0;  // disabled while typing: nothing typed applies
    }
    ImGui::InvisibleButton("readout", ImVec2(KNOB_WIDTH, height));
    const bool hovered = ImGui::IsItemHovered();
    const Color color = hovered && setup.enabled ? COLOR_TEXT : mix_color(text_color, COLOR_LABEL, 0.15f);
    paint_text({(area.left + area.right) * 0.5f, (area.top + area.bottom) * 0.5f}, CENTRE_CENTRE, p.text(v, true),
               value_font, color);
    if (setup.enabled && ImGui::IsItemClicked(ImGuiMouseButton_Left)) open_field(context.field, knob_id, p, v);
}

}  // namespace tarn::editor
