#include "editor/theme/theme.h"

#include <array>

#include <imgui.h>

#include "editor/theme/fonts.h"
#include "editor/theme/palette.h"

namespace tarn::editor {
namespace {

ImVec4 vec(Color c) { return ImGui::ColorConvertU32ToFloat4(to_imgui(c)); }

// The toolkit's own colours are straight; the window content blends
// premultiplied ones. Multiplied in sRGB units, as the straight blend
// would have mixed them, so they look as the toolkit meant.
void premultiply(ImVec4* colors) {
    for (int i = 0; i < ImGuiCol_COUNT; ++i) {
        ImVec4& c = colors[i];
        c = ImVec4(c.x * c.w, c.y * c.w, c.z * c.w, c.w);
    }
}

}  // namespace

ImGuiStyle editor_style() {
    ImGuiStyle style;
    ImGui::StyleColorsDark(&style);
    ImVec4* colors = style.Colors;
    premultiply(colors);
    colors[ImGuiCol_Text] = vec(COLOR_TEXT);
    colors[ImGuiCol_WindowBg] = vec(COLOR_BACKGROUND);  // the panel the whole editor sits in
    colors[ImGuiCol_PopupBg] = vec(COLOR_WINDOW);       // tooltips and popups
    colors[ImGuiCol_Border] = vec(COLOR_LINE);
    colors[ImGuiCol_Separator] = vec(COLOR_LINE);
    colors[ImGuiCol_FrameBg] = vec(COLOR_DEEP);  // text fields
    colors[ImGuiCol_FrameBgHovered] = vec(COLOR_HOVER);
    colors[ImGuiCol_FrameBgActive] = vec(COLOR_DEEP);
    colors[ImGuiCol_TextSelectedBg] = vec(COLOR_ACCENT);
    colors[ImGuiCol_NavHighlight] = vec(COLOR_TEXT);  // selection outline
    for (const auto [rest, hovered, pressed] :
         {std::array{ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive},
          std::array{ImGuiCol_Header, ImGuiCol_HeaderHovered, ImGuiCol_HeaderActive}}) {
        colors[rest] = vec(COLOR_WIDGET);
        colors[hovered] = vec(COLOR_HOVER);
        colors[pressed] = vec(COLOR_ACCENT);
    }
    colors[ImGuiCol_SliderGrabActive] = vec(COLOR_ACCENT);
    style.WindowBorderSize = 1.0f;
    style.PopupBorderSize = 1.0f;
    style.ChildBorderSize = 1.0f;
    style.ItemSpacing = ImVec2(8.0f, 6.0f);
    return style;
}

void install_theme(float scale) {
    add_fonts(*ImGui::GetIO().Fonts, scale);
    ImGui::GetStyle() = editor_style();
}

}  // namespace tarn::editor
