#pragma once
// Drives Tarn's controls through the toolkit's own input: a context with the
// editor's theme, a pointer and keys set before each frame, and a gesture
// sink that records what a host would see (and sets the value, as the
// protocol layers do).

#include <imgui.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "editor/theme/theme.h"
#include "editor/widgets/control_context.h"
#include "framework/editor/imgui_input.h"
#include "framework/gesture.h"
#include "framework/params/param.h"
#include "plugin/meter_feed.h"
#include "plugin/tarn_params.h"

namespace tarn::editor::test {

struct Gesture {
    enum Kind { begin, set, end } kind;
    std::string param;
    float value = 0.0f;
    bool operator==(const Gesture&) const = default;
};

class RecordingSink final : public fw::GestureSink {
public:
    void begin_gesture(fw::Param& p) override { events.push_back({Gesture::begin, std::string(p.id())}); }
    void perform(fw::Param& p, float normalized) override {
        p.set_normalized(normalized);
        events.push_back({Gesture::set, std::string(p.id()), normalized});
    }
    void end_gesture(fw::Param& p) override { events.push_back({Gesture::end, std::string(p.id())}); }
    std::vector<Gesture> events;
};

class ControlRig {
public:
    ControlRig() : context_(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        install_theme(1.0f);
        io.Fonts->Build();
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        io.DisplaySize = ImVec2(1120.0f, 720.0f);
        io.DeltaTime = 1.0f / 60.0f;
        fw::map_keys(io);
        state->gui_context = &sink;
    }
    ~ControlRig() { ImGui::DestroyContext(context_); }
    ControlRig(const ControlRig&) = delete;
    ControlRig& operator=(const ControlRig&) = delete;

    TarnParams& params() { return state->analysis.params(); }
    ControlContext controls() { return {sink, state->field}; }

    // One frame drawing `draw` inside a full-window toolkit window.
    void frame(const std::function<void()>& draw) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("rig", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
        draw();
        ImGui::End();
        ImGui::EndFrame();
        ImGuiIO& io = ImGui::GetIO();
        io.MouseWheel = 0.0f;
        for (bool& key : io.KeysDown) key = false;
        io.InputQueueCharacters.resize(0);
    }

    // Pointer moves and buttons, each followed by one frame of `draw`.
    void move(float x, float y, const std::function<void()>& draw) {
        ImGui::GetIO().MousePos = ImVec2(x, y);
        frame(draw);
    }
    void press(const std::function<void()>& draw) {
        ImGui::GetIO().MouseDown[0] = true;
        frame(draw);
    }
    void release(const std::function<void()>& draw) {
        ImGui::GetIO().MouseDown[0] = false;
        frame(draw);
    }
    void click(float x, float y, const std::function<void()>& draw) {
        move(x, y, draw);
        press(draw);
        release(draw);
    }
    // Drags from (x, y) by dy in steps of `step` points, one frame each.
    void drag(float x, float y, float dy, float step, const std::function<void()>& draw) {
        move(x, y, draw);
        press(draw);
        const int steps = static_cast<int>(std::abs(dy) / step + 0.5f);
        for (int i = 1; i <= steps; ++i) move(x, y + dy * static_cast<float>(i) / static_cast<float>(steps), draw);
        release(draw);
    }
    void key(ImGuiKey key, const std::function<void()>& draw) {
        ImGui::GetIO().KeysDown[key] = true;
        frame(draw);
        frame(draw);
    }
    void type(const char* text, const std::function<void()>& draw) {
        ImGui::GetIO().AddInputCharactersUTF8(text);
        frame(draw);
    }
    void shift(bool held) { ImGui::GetIO().KeyShift = held; }

    std::shared_ptr<EditorState> state = [] {
        auto ends = MeterRing::create();
        return std::make_shared<EditorState>(TarnParams::create(), std::make_shared<MeterFeed>(std::move(ends.second)));
    }();
    RecordingSink sink;

private:
    ImGuiContext* context_;
};

}  // namespace tarn::editor::test
