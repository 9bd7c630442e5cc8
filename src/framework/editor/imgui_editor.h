#pragma once
// EditorContent over Dear ImGui and its OpenGL3 backend: one toolkit
// context per editor window, made current around each call and put back
// afterwards, so that several editors (of this plug-in or of another copy of
// the library) never see each other's state. What is drawn comes from the
// client, in premultiplied colours: every colour it hands the toolkit (draw
// lists and style) has its channels already multiplied by its alpha.
//
// All calls: [main-thread], with the window's GL context current.

#include <functional>
#include <memory>

#include "framework/editor/editor_content.h"
#include "framework/editor/imgui_input.h"

struct ImGuiContext;
struct ImFontAtlas;

namespace tarn::fw {

// What a plug-in's editor gives: its theme and fonts, and one frame's drawing.
// Every call runs with the editor's toolkit context current.
class ImGuiEditorClient {
public:
    virtual ~ImGuiEditorClient() = default;
    // A window opened: install the style and add the fonts to the (empty)
    // atlas, rasterised at `scale` pixels per point.
    virtual void open_window(EditorWindowHost& host, float scale) = 0;
    // The scale changed: add the fonts to the emptied atlas again.
    virtual void set_scale(float scale) = 0;
    // Draws one frame, between the toolkit's NewFrame and Render.
    virtual void draw_frame() = 0;
    // The atlas is built (after open_window and set_scale) and not yet on the
    // GPU: the client may paint its own pictures into the custom rectangles
    // it added, so that everything draws from the one atlas texture. Paint
    // straight (not premultiplied) RGBA: the whole atlas is premultiplied
    // afterwards.
    virtual void atlas_built(ImFontAtlas& atlas) { (void)atlas; }
};

// ImGui 1.86 draws anti-aliased edges one logical point wide, which blurs
// them over two pixels at scale 2. Call after each Begin or BeginChild: the
// current window's edges become one pixel wide at any scale.
void sharpen_edges();

class ImGuiEditor final : public EditorContent {
public:
    // `clock` gives the time of each frame in seconds (the steady clock when
    // empty); the frame interval the toolkit animates with is taken from it.
    explicit ImGuiEditor(std::unique_ptr<ImGuiEditorClient> client, std::function<double()> clock = {});
    ~ImGuiEditor() override;
    ImGuiEditor(const ImGuiEditor&) = delete;
    ImGuiEditor& operator=(const ImGuiEditor&) = delete;

    bool attach(EditorWindowHost& host, float scale) override;
    void set_scale(float scale) override;
    void event(const EditorEvent& e) override;
    void frame(uint32_t width_px, uint32_t height_px) override;
    void detach() override;

private:
    class Current;
    bool build_fonts(float scale);
    // Frees the toolkit context, and the backend's GL objects with it.
    void drop_context(Current& current, bool with_backend);

    std::unique_ptr<ImGuiEditorClient> client_;
    ImGuiContext* context_ = nullptr;  // null while detached
    EditorWindowHost* host_ = nullptr; // the window attached to, while attached
    float scale_ = 1.0f;               // pixels per logical point
    std::function<double()> clock_;    // seconds
    double last_frame_ = 0.0;          // clock of the last frame, seconds
    PendingReleases released_;         // input let go before a frame saw it
};

}  // namespace tarn::fw
