#pragma once
// The plug-in this test binary is: three parameters (a gain in dB, a choice
// and the host bypass), a 300 x 200 editor that clears to a colour and turns
// a left-button drag across its width into one gesture on the gain, and a
// list of the instances alive, for the tests to look into.

#include <vector>

#include "framework/editor/window_state.h"
#include "framework/gesture.h"
#include "framework/params/choice_param.h"
#include "framework/params/float_param.h"
#include "framework/params/param_set.h"
#include "framework/params/toggle_param.h"
#include "framework/plugin_instance.h"

namespace lv2_ui_test {

inline constexpr const char* plugin_uri = "urn:test:fake";
inline constexpr const char* ui_uri = "urn:test:fake#ui";
inline constexpr float gain_min = -24.0f, gain_max = 24.0f;

struct FakeParams : tarn::fw::ParamSet {
    FakeParams();
    tarn::fw::FloatParam gain;
    tarn::fw::ChoiceParam shape;
    tarn::fw::ToggleParam bypass;
};

class FakeInstance final : public tarn::fw::PluginInstance {
public:
    FakeInstance();
    ~FakeInstance() override;

    tarn::fw::ParamSet& params() override { return params_; }
    void activate(double, uint32_t) override {}
    void deactivate() override {}
    void reset() override {}
    void process(float* const*, uint32_t, uint32_t) override {}
    void state_loaded() override {}
    void set_gesture_sink(tarn::fw::GestureSink* sink) override { sink_ = sink; }
    tarn::fw::EditorWindowState* editor_window() override { return &window_; }
    std::unique_ptr<tarn::fw::EditorContent> create_editor_content() override;

    FakeParams params_;
    tarn::fw::EditorWindowState window_;
    tarn::fw::GestureSink* sink_ = nullptr;
    int frames = 0;   // drawn by its editor windows
    uint32_t frame_width = 0, frame_height = 0;  // of the last frame, pixels
    int presses = 0;  // left-button presses that reached them
};

// Alive now, in the order created.
std::vector<FakeInstance*>& instances();

}  // namespace lv2_ui_test
