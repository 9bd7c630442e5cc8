#pragma once
// One view drawn alone, headless (Mesa's EGL), into a window of the editor's
// background colour, over an editor state whose meter history the test fills.

#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "editor/theme/fonts.h"
#include "editor/theme/palette.h"
#include "editor/theme/theme.h"
#include "framework/editor/imgui_editor.h"
#include "headless_gl.h"
#include "plugin/tarn_params.h"

namespace tarn::editor::test {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}
inline Rgba rgba(Color c) { return {c.r, c.g, c.b, 255}; }

struct Picture {
    int width = 0, height = 0;
    float scale = 1.0f;
    std::vector<uint8_t> pixels;

    // The pixel under the logical point (x, y).
    Rgba at(float x, float y) const {
        const int px = static_cast<int>(x * scale), py = static_cast<int>(y * scale);
        const uint8_t* p = pixels.data() + (std::size_t(py) * width + px) * 4;
        return {p[0], p[1], p[2], 255};
    }
    // Whether any pixel of the logical box has exactly this colour.
    bool has(Color c, Rect box) const {
        for (int y = int(box.top * scale); y < int(box.bottom * scale); ++y)
            for (int x = int(box.left * scale); x < int(box.right * scale); ++x)
                if (at_px(x, y) == rgba(c)) return true;
        return false;
    }
    // Pixels of the box brighter (green channel) than `level`.
    int bright(Rect box, int level = 0x60) const {
        int n = 0;
        for (int y = int(box.top * scale); y < int(box.bottom * scale); ++y)
            for (int x = int(box.left * scale); x < int(box.right * scale); ++x) n += at_px(x, y).g > level;
        return n;
    }
    Rgba at_px(int x, int y) const {
        const uint8_t* p = pixels.data() + (std::size_t(y) * width + x) * 4;
        return {p[0], p[1], p[2], 255};
    }
};

class ViewRig {
public:
    ViewRig() : ViewRig(MeterRing::create()) {}

    void push(const MeterRecord& r) { ASSERT_TRUE(producer_.push(r)); }
    EditorState& state() { return *state_; }

    // Draws frames of 1120 x 720 points at `scale` with draw() inside the
    // full-window panel, after draining the pushed records into the history:
    // one frame per step, each after the step's input events (at least one
    // frame). The picture is the last frame's.
    using Steps = std::vector<std::vector<fw::EditorEvent>>;
    Picture draw(const std::function<void()>& draw, float scale = 1.0f, const Steps& steps = {}) {
        state_->analysis.drain();
        std::string error;
        auto gl = shot::HeadlessGl::create(uint32_t(1120 * scale), uint32_t(720 * scale), error);
        if (!gl) {
            ADD_FAILURE() << error;
            return {};
        }
        fw::ImGuiEditor content(std::make_unique<Client>(draw));
        Host host;
        if (!content.attach(host, scale)) {
            ADD_FAILURE() << "no toolkit context";
            return {};
        }
        for (std::size_t i = 0; i < std::max<std::size_t>(steps.size(), 1); ++i) {
            if (i < steps.size())
                for (const fw::EditorEvent& e : steps[i]) content.event(e);
            content.frame(gl->width(), gl->height());
        }
        Picture p{int(gl->width()), int(gl->height()), scale, gl->read_pixels()};
        content.detach();
        return p;
    }

private:
    class Host final : public fw::EditorWindowHost {
    public:
        void set_keyboard_focus(bool) override {}
    };
    class Client final : public fw::ImGuiEditorClient {
    public:
        explicit Client(std::function<void()> draw) : draw_(std::move(draw)) {}
        void open_window(fw::EditorWindowHost&, float scale) override { install_theme(scale); }
        void set_scale(float scale) override { add_fonts(*ImGui::GetIO().Fonts, scale); }
        void draw_frame() override {
            const ImGuiViewport& v = *ImGui::GetMainViewport();
            ImGui::SetNextWindowPos(v.Pos);
            ImGui::SetNextWindowSize(v.Size);
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
            ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
            ImGui::PushStyleColor(ImGuiCol_WindowBg, to_imgui(COLOR_BACKGROUND));
            ImGui::Begin("view", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
            fw::sharpen_edges();
            draw_();
            ImGui::End();
            ImGui::PopStyleColor();
            ImGui::PopStyleVar(2);
        }

    private:
        std::function<void()> draw_;
    };

    explicit ViewRig(std::pair<MeterRing::Producer, MeterRing::Consumer> ends)
        : producer_(std::move(ends.first)),
          state_(std::make_shared<EditorState>(TarnParams::create(),
                                               std::make_shared<MeterFeed>(std::move(ends.second)))) {}

    MeterRing::Producer producer_;
    std::shared_ptr<EditorState> state_;
};

}  // namespace tarn::editor::test
