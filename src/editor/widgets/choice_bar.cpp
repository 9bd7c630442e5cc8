#include "editor/widgets/choice_bar.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "editor/paint.h"
#include "editor/theme/palette.h"
#include "framework/params/choice_param.h"

namespace tarn::editor {
namespace {

constexpr float bar_height = 26.0f, inset = 2.0f;
constexpr FontStyle selected_font{12.5f, Family::semibold};
constexpr FontStyle option_font{12.5f, Family::regular};

}  // namespace

void choice_bar(ControlContext& context, fw::ChoiceParam& p, Color color,
                std::span<const std::string_view> hover_texts, float width) {
    const auto names = p.variants();
    const int n = static_cast<int>(names.size());
    ImGui::Dummy(ImVec2(width, bar_height));
    const ImVec2 at = ImGui::GetItemRectMin();
    paint_rect({at.x, at.y, at.x + width, at.y + bar_height}, 6.0f, COLOR_WINDOW, 1.0f, COLOR_LINE);
    const int index = p.index();
    const int selected = index >= 0 && index < n ? index : 0;
    const ImVec2 after = ImGui::GetCursorScreenPos();
    ImGui::PushID(ImGui::GetItemID());
    ImGui::PushID(p.name().data(), p.name().data() + p.name().size());
    for (int i = 0; i < n; ++i) {
        const Rect seg{at.x + static_cast<float>(i) * width / static_cast<float>(n) + inset, at.y + inset,
                       at.x + static_cast<float>(i + 1) * width / static_cast<float>(n) - inset, at.y + bar_height - inset};
        ImGui::SetCursorScreenPos(ImVec2(seg.left, seg.top));
        ImGui::PushID(i);
        ImGui::InvisibleButton("option", ImVec2(seg.width(), seg.height()));
        ImGui::PopID();
        const bool hovered = ImGui::IsItemHovered(), is_selected = i == selected;
        if (is_selected) {
            paint_rect(seg, 5.0f, color, 0.0f, color);
        } else if (hovered) {
            paint_rect(seg, 5.0f, COLOR_WIDGET, 0.0f, COLOR_WIDGET);
        }
        paint_text({(seg.left + seg.right) * 0.5f, at.y + 13.0f}, CENTRE_CENTRE, names[static_cast<std::size_t>(i)],
                   is_selected ? selected_font : option_font,
                   is_selected ? COLOR_BACKGROUND : hovered ? COLOR_TEXT : COLOR_LABEL);
        if (!is_selected && ImGui::IsItemClicked(ImGuiMouseButton_Left))
            send_value(context.gestures, p, p.normalized_of(static_cast<float>(i)));
        if (hovered && static_cast<std::size_t>(i) < hover_texts.size())
            ImGui::SetTooltip("%.*s", static_cast<int>(hover_texts[i].size()), hover_texts[i].data());
    }
    ImGui::PopID();
    ImGui::PopID();
    ImGui::SetCursorScreenPos(after);
}

}  // namespace tarn::editor
