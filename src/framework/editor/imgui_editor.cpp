#include "framework/editor/imgui_editor.h"

#include <algorithm>
#include <chrono>

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_opengl3_loader.h>

#include "framework/editor/premultiplied.h"

namespace tarn::fw {

// Makes an editor's toolkit context current for one call and puts back the
// one that was current before (another editor's, or none).
class ImGuiEditor::Current {
public:
    explicit Current(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~Current() { ImGui::SetCurrentContext(previous_); }
    Current(const Current&) = delete;
    Current& operator=(const Current&) = delete;
    // The context is gone: do not put it back if it was the previous one.
    void forget(ImGuiContext* destroyed) {
        if (previous_ == destroyed) previous_ = nullptr;
    }

private:
    ImGuiContext* previous_;
};

namespace {

double seconds_now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The backend uploads the atlas with GL_UNPACK_ROW_LENGTH 0 and does not
// put the old value back; this does.
template <typename Upload>
bool keeping_unpack_row_length(Upload upload) {
    GLint row_length = 0;
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row_length);
    const bool ok = upload();
    glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
    return ok;
}

// Clears the framebuffer to the style's window background, keeping the
// clear colour that was set. glGetFloatv and its token are not among the
// loader's entries.
constexpr GLenum clear_value_token = 0x0C22;  // GL_COLOR_CLEAR_VALUE

void clear_to(const ImVec4& colour) {
    using GetFloatv = void (*)(GLenum, GLfloat*);
    static const auto get_floatv = reinterpret_cast<GetFloatv>(imgl3wGetProcAddress("glGetFloatv"));
    GLfloat previous[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (get_floatv != nullptr) get_floatv(clear_value_token, previous);
    glClearColor(colour.x, colour.y, colour.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(previous[0], previous[1], previous[2], previous[3]);
}

}  // namespace

void sharpen_edges() {
    const float scale = ImGui::GetIO().DisplayFramebufferScale.x;
    if (scale > 0.0f) ImGui::GetWindowDrawList()->_FringeScale = 1.0f / scale;
}

ImGuiEditor::ImGuiEditor(std::unique_ptr<ImGuiEditorClient> client, std::function<double()> clock)
    : client_(std::move(client)), clock_(clock ? std::move(clock) : std::function<double()>(seconds_now)) {}

// The window layer detaches first; this is only the safety net.
ImGuiEditor::~ImGuiEditor() { detach(); }

bool ImGuiEditor::attach(EditorWindowHost& host, float scale) {
    detach();
    scale_ = scale > 0.0f ? scale : 1.0f;
    // CreateContext makes the new context current when none is: put back the
    // one that was.
    ImGuiContext* const previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(previous);
    Current current(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // never write imgui.ini into the host's folder
    io.LogFilename = nullptr;
    map_keys(io);
    if (!ImGui_ImplOpenGL3_Init("#version 150")) {
        drop_context(current, false);
        return false;
    }
    client_->open_window(host, scale_);
    host_ = &host;
    const bool fonts = io.Fonts->Build();
    if (fonts) {
        client_->atlas_built(*io.Fonts);
        premultiply_atlas(*io.Fonts);
    }
    io.FontGlobalScale = 1.0f / scale_;
    if (!fonts || !keeping_unpack_row_length([] { return ImGui_ImplOpenGL3_CreateDeviceObjects(); })) {
        drop_context(current, true);
        return false;
    }
    last_frame_ = 0.0;
    return true;
}

bool ImGuiEditor::build_fonts(float scale) {
    ImGuiIO& io = ImGui::GetIO();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    io.Fonts->Clear();
    client_->set_scale(scale);
    if (!io.Fonts->Build()) return false;
    client_->atlas_built(*io.Fonts);
    premultiply_atlas(*io.Fonts);
    io.FontGlobalScale = 1.0f / scale;
    return keeping_unpack_row_length([] { return ImGui_ImplOpenGL3_CreateFontsTexture(); });
}

void ImGuiEditor::set_scale(float scale) {
    if (context_ == nullptr || !(scale > 0.0f) || scale == scale_) return;
    Current current(context_);
    // An atlas that cannot be built at the new scale leaves the old one.
    if (build_fonts(scale)) {
        scale_ = scale;
    } else {
        build_fonts(scale_);
    }
}

void ImGuiEditor::event(const EditorEvent& e) {
    if (context_ == nullptr) return;
    Current current(context_);
    feed_event(ImGui::GetIO(), e, released_);
}

void ImGuiEditor::frame(uint32_t width_px, uint32_t height_px) {
    if (context_ == nullptr || width_px == 0 || height_px == 0) return;
    Current current(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width_px) / scale_, static_cast<float>(height_px) / scale_);
    io.DisplayFramebufferScale = ImVec2(scale_, scale_);
    const double now = clock_();
    io.DeltaTime = last_frame_ > 0.0 ? static_cast<float>(std::max(now - last_frame_, 1e-4)) : 1.0f / 60.0f;
    last_frame_ = now;

    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    client_->draw_frame();
    host_->set_pointing_hand(ImGui::GetMouseCursor() == ImGuiMouseCursor_Hand);
    ImGui::Render();
    premultiply_draw_data(*ImGui::GetDrawData());
    clear_to(ImGui::GetStyle().Colors[ImGuiCol_WindowBg]);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    apply_releases(io, released_);
}

void ImGuiEditor::detach() {
    if (context_ == nullptr) return;
    Current current(context_);
    drop_context(current, true);
}

void ImGuiEditor::drop_context(Current& current, bool with_backend) {
    if (with_backend) ImGui_ImplOpenGL3_Shutdown();
    current.forget(context_);
    ImGui::DestroyContext(context_);
    context_ = nullptr;
    host_ = nullptr;
    released_ = {};
}

}  // namespace tarn::fw
