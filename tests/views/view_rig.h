#pragma once
// One view of the editor drawn on headless OpenGL (Mesa's EGL, no X server)
// through the editor's own toolkit layer, with what it reads under the
// test's control: the meter records, the parameters, the frame time and the
// pointer.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "editor/editor_state.h"
#include "editor/theme/color.h"
#include "editor/theme/theme.h"
#include "framework/editor/imgui_editor.h"
#include "framework/params/param.h"
#include "headless_gl.h"
#include "shot.h"

namespace tarn::editor::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Rgb& c) {
        return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
    }
};

inline Rgb rgb_of(Color c) {
    return {c.r, c.g, c.b};
}

// What drawing colour c (premultiplied) over an opaque colour leaves: c plus
// what lies beneath at one minus c's opacity.
inline Rgb over(Color c, Color below) {
    const auto mix = [&](int top, int under) { return top + (under * (255 - c.a) + 127) / 255; };
    return {mix(c.r, below.r), mix(c.g, below.g), mix(c.b, below.b)};
}

inline bool near(Rgb a, Rgb b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

struct Picture {
    int width = 0, height = 0;
    float scale = 1.0f;
    std::vector<uint8_t> rgba;

    // The pixel under a point given in logical points.
    Rgb at(float x, float y) const {
        const int px = static_cast<int>(x * scale), py = static_cast<int>(y * scale);
        const uint8_t* p = rgba.data() + (std::size_t(py) * width + px) * 4;
        return {p[0], p[1], p[2]};
    }
    // Pixels with a channel above `level` inside a box of points: text ink.
    int ink(float x0, float y0, float x1, float y1, int level = 0x90) const {
        int n = 0;
        for (int y = int(y0 * scale); y < int(y1 * scale); ++y)
            for (int x = int(x0 * scale); x < int(x1 * scale); ++x)
                if (const uint8_t* p = rgba.data() + (std::size_t(y) * width + x) * 4;
                    std::max({p[0], p[1], p[2]}) > level)
                    ++n;
        return n;
    }
};

class ViewRig {
  public:
    using Draw = std::function<void(EditorState&)>;

    explicit ViewRig(float scale = 1.0f) : ViewRig(MeterRing::create(), scale) {}

    bool ready() const { return gl_ != nullptr && attached_; }

    // Appends records to the feed; the next frame drains them.
    void push(const MeterRecord& r, int count = 1) {
        for (int i = 0; i < count; ++i)
            producer_.push(r);
    }
    // Sets a parameter from its text, as typed.
    void set(const std::string& id, const std::string& text) {
        fw::Param& p = *params_->find_by_id(id);
        p.set_normalized(*p.parse(text));
    }
    void pointer(fw::EditorEvent::Kind kind, float x, float y) {
        content_.event({.kind = kind, .x = x, .y = y});
    }

    // One frame: drains the feed, sets the toolkit's frame interval, draws.
    Picture frame(const Draw& draw, float frame_seconds = 1.0f / 60.0f) {
        client_->draw = draw;
        client_->frame_seconds = frame_seconds;
        content_.frame(gl_->width(), gl_->height());
        Picture p{static_cast<int>(gl_->width()), static_cast<int>(gl_->height()), scale_,
                  gl_->read_pixels()};
        // TARN_VIEWS_DUMP=/tmp/view- writes every frame as /tmp/view-0.png, -1, ...
        // to look at what a test probes.
        if (const char* dump = std::getenv("TARN_VIEWS_DUMP")) {
            static int n = 0;
            shot::write_png(std::string(dump) + std::to_string(n++) + ".png",
                            {gl_->width(), gl_->height(), p.rgba});
        }
        return p;
    }

    EditorState& state() { return *state_; }
    ~ViewRig() { content_.detach(); }

  private:
    struct NoFocus final : fw::EditorWindowHost {
        void set_keyboard_focus(bool) override {}
    };
    // The editor's theme and one full-window panel, as the editor frame has.
    struct Client final : fw::ImGuiEditorClient {
        explicit Client(EditorState& s) : state(s) {}
        void open_window(fw::EditorWindowHost&, float scale) override { install_theme(scale); }
        void set_scale(float) override {}
        void draw_frame() override {
            state.analysis.drain();
            ImGui::GetIO().DeltaTime = frame_seconds;
            const ImGuiViewport& v = *ImGui::GetMainViewport();
            ImGui::SetNextWindowPos(v.Pos);
            ImGui::SetNextWindowSize(v.Size);
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
            ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
            ImGui::Begin("views", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
            ImGui::PopStyleVar(2); // hover texts keep the theme's padding and border
            fw::sharpen_edges();
            draw(state);
            ImGui::End();
        }
        EditorState& state;
        Draw draw;
        float frame_seconds = 1.0f / 60.0f;
    };

    ViewRig(std::pair<MeterRing::Producer, MeterRing::Consumer> ends, float scale)
        : producer_(std::move(ends.first)), params_(TarnParams::create()),
          state_(std::make_shared<EditorState>(
              params_, std::make_shared<MeterFeed>(std::move(ends.second)))),
          gl_(shot::HeadlessGl::create(static_cast<uint32_t>(1120 * scale),
                                       static_cast<uint32_t>(720 * scale), error_)),
          scale_(scale) {
        attached_ = gl_ != nullptr && content_.attach(focus_, scale);
    }

    std::unique_ptr<Client> make_client() {
        auto client = std::make_unique<Client>(*state_);
        client_ = client.get();
        return client;
    }

    MeterRing::Producer producer_;
    std::shared_ptr<TarnParams> params_;
    std::shared_ptr<EditorState> state_;
    std::string error_;
    std::unique_ptr<shot::HeadlessGl> gl_;
    float scale_;
    NoFocus focus_;
    Client* client_ = nullptr;
    fw::ImGuiEditor content_{make_client()};
    bool attached_ = false;
};

} // namespace tarn::editor::test
