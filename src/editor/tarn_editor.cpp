#include "editor/tarn_editor.h"

#include <imgui.h>

#include "editor/draw_main.h"
#include "editor/focus/focus.h"
#include "editor/theme/fonts.h"
#include "editor/theme/theme.h"
#include "editor/typing.h"
#include "update/update_check.h"

namespace tarn::editor {
namespace {

// One panel over the whole window, no margin and no border; everything else
// is drawn inside it. Its background colour is the style's window colour,
// which the window content clears each frame to: the panel paints no fill
// of its own, one full-window fill less for a software renderer.
constexpr ImGuiWindowFlags full_window_flags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse |
    ImGuiWindowFlags_NoBackground;

}  // namespace

TarnEditor::TarnEditor(std::shared_ptr<EditorState> state, fw::GestureSink* gestures)
    : state_(std::move(state)), gestures_(gestures) {}

void TarnEditor::open_window(fw::EditorWindowHost& window, float scale) {
    const std::lock_guard lock(state_->mutex);
    install_theme(scale);
    update::start_update_check();
    state_->gui_context = gestures_;
    state_->field = {};  // a field left open by a previous window stays closed
    window_ = &window;
    logo_.reserve(*ImGui::GetIO().Fonts, scale);
}

void TarnEditor::set_scale(float scale) {
    add_fonts(*ImGui::GetIO().Fonts, scale);
    logo_.reserve(*ImGui::GetIO().Fonts, scale);
}

void TarnEditor::atlas_built(ImFontAtlas& atlas) { logo_.paint(atlas); }

void TarnEditor::draw_frame() {
    const std::lock_guard lock(state_->mutex);
    if (state_->gui_context == nullptr) return;
    const float sample_rate = state_->analysis.drain();
    // The fonts went into the atlas, and the atlas onto the GPU, while the
    // window opened: the first frame already draws with them, none is skipped.

    const ImGuiViewport& viewport = *ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport.Pos);
    ImGui::SetNextWindowSize(viewport.Size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::Begin("tarn", nullptr, full_window_flags);
    // Only this panel goes without padding, border and rounding: hover texts
    // open their windows inside it and keep the theme's.
    ImGui::PopStyleVar(3);
    fw::sharpen_edges();
    draw_main({viewport.Pos.x, viewport.Pos.y, viewport.Pos.x + viewport.Size.x, viewport.Pos.y + viewport.Size.y},
              *state_, sample_rate, logo_.image(*ImGui::GetIO().Fonts));
    state_->was_typing = update_focus(window_, take_typing(), state_->was_typing);
    ImGui::End();
}

std::unique_ptr<fw::EditorContent> make_editor_content(std::shared_ptr<EditorState> state,
                                                       fw::GestureSink* gestures,
                                                       std::function<double()> clock) {
    return std::make_unique<fw::ImGuiEditor>(std::make_unique<TarnEditor>(std::move(state), gestures),
                                             std::move(clock));
}

}  // namespace tarn::editor
