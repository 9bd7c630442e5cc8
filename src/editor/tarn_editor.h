#pragma once
// Tarn's editor as the ImGui window layer sees it: one object per window,
// over the instance's editor state and parameters. All calls: [main-thread].

#include <functional>
#include <memory>

#include "editor/editor_state.h"
#include "editor/header/logo.h"
#include "framework/editor/imgui_editor.h"

namespace tarn::editor {

class TarnEditor final : public fw::ImGuiEditorClient {
public:
    TarnEditor(std::shared_ptr<EditorState> state, fw::GestureSink* gestures);

    // Theme and fonts, the update check (once per process), and the context
    // handle, all with the state's mutex held.
    void open_window(fw::EditorWindowHost& window, float scale) override;
    void set_scale(float scale) override;
    void draw_frame() override;
    void atlas_built(ImFontAtlas& atlas) override;

private:
    std::shared_ptr<EditorState> state_;
    fw::GestureSink* gestures_;               // outlives every window of the instance
    fw::EditorWindowHost* window_ = nullptr;  // set by open_window, for the keyboard focus
    AtlasLogo logo_;                          // the header's logo at the window's scale
};

// What draws in a new editor window of an instance. [main-thread]
// `clock` as fw::ImGuiEditor takes it: empty for the steady clock.
std::unique_ptr<fw::EditorContent> make_editor_content(std::shared_ptr<EditorState> state,
                                                       fw::GestureSink* gestures,
                                                       std::function<double()> clock = {});

}  // namespace tarn::editor
