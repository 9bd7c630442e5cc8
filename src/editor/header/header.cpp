#include "editor/header/header.h"

#include <string>

#include <imgui.h>

#include "editor/editor_state.h"
#include "editor/paint.h"
#include "editor/theme/palette.h"
#include "editor/widgets/choice_bar.h"
#include "editor/widgets/hover_texts.h"

namespace tarn::editor {
namespace {

constexpr FontStyle title_font{26.0f, Family::semibold};
constexpr FontStyle subtitle_font{14.0f, Family::regular};
constexpr FontStyle version_font{11.0f, Family::regular};
constexpr FontStyle badge_font{11.5f, Family::regular};
constexpr FontStyle caption_font{12.0f, Family::regular};

// A link area at r: pointing hand and hover text while hovered; true when
// clicked with the primary button.
bool link(const char* id, Rect r, const char* hover) {
    ImGui::SetCursorScreenPos(ImVec2(r.left, r.top));
    ImGui::InvisibleButton(id, ImVec2(r.width(), r.height()));
    if (ImGui::IsItemHovered()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ImGui::SetTooltip("%s", hover);
    }
    return ImGui::IsItemClicked(ImGuiMouseButton_Left);
}

void draw_badge(float left, float cy, EditorState& state, const std::string& version) {
    const std::string text = "\u2191 " + version;
    const Point size = measure_text(text, badge_font);
    const Rect r{left, cy - 5.0f, left + size.x + 14.0f, cy + 13.0f};
    const std::string hover = "Tarn " + version + " is out: open its page";
    const bool clicked = link("update-badge", r, hover.c_str());
    paint_rect(r, 9.0f, ImGui::IsItemHovered() ? COLOR_TEXT : COLOR_STAGE, 0.0f, COLOR_STAGE);
    paint_text({(r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f}, CENTRE_CENTRE, text, badge_font,
               COLOR_BACKGROUND);
    if (clicked) state.launcher.open(PRODUCT_PAGE);
}

void bar(ControlContext& controls, Rect r, fw::ChoiceParam& p, Color color, std::span<const std::string_view> hovers,
         const char* caption, float cy) {
    ImGui::SetCursorScreenPos(ImVec2(r.left, r.top));
    choice_bar(controls, p, color, hovers, r.width());
    paint_text({r.left - 10.0f, cy}, RIGHT_CENTRE, caption, caption_font, COLOR_LABEL);
}

}  // namespace

void draw_header(const MainGeometry& g, EditorState& state, ControlContext& controls, const LogoImage& logo,
                 const std::optional<std::string>& newer) {
    const float cy = g.header_centre;
    const float top = cy - 34.0f;
    if (logo.texture != nullptr)
        ImGui::GetWindowDrawList()->AddImage(logo.texture, ImVec2(g.logo.left, g.logo.top),
                                             ImVec2(g.logo.right, g.logo.bottom), ImVec2(logo.u0, logo.v0),
                                             ImVec2(logo.u1, logo.v1));
    if (link("logo", g.logo, PRODUCT_PAGE_HOVER)) state.launcher.open(PRODUCT_PAGE);

    const float x = g.logo.right + 18.0f;
    paint_shape(Segment{{x - 9.0f, top + 20.0f}, {x - 9.0f, top + 48.0f}, 1.0f, COLOR_LINE});
    const Rect title = paint_text({x, cy - 1.0f}, LEFT_CENTRE, "TARN", title_font, COLOR_TEXT);
    const Rect subtitle =
        paint_text({title.right + 12.0f, cy + 3.0f}, LEFT_CENTRE, "Zero latency limiter", subtitle_font, COLOR_LABEL);
    const Rect version = paint_text({subtitle.right + 10.0f, cy + 4.0f}, LEFT_CENTRE, TARN_VERSION, version_font, COLOR_DIM);
    if (newer) draw_badge(version.right + 8.0f, cy, state, *newer);

    TarnParams& p = state.analysis.params();
    bar(controls, g.listen_bar, p.listen, COLOR_TEXT, hover::listen, "Listen", cy);
    bar(controls, g.stage_bar, p.mode, COLOR_STAGE, hover::mode, "Stage", cy);
}

}  // namespace tarn::editor
