#include "fake_plugin.h"

#include <GL/gl.h>
#include <lv2/core/lv2.h>

#include <algorithm>

#include "framework/lv2/identity.h"

namespace lv2_ui_test {
namespace {

using tarn::fw::EditorEvent;

class Content final : public tarn::fw::EditorContent {
public:
    explicit Content(FakeInstance& owner) : owner_(owner) {}
    bool attach(tarn::fw::EditorWindowHost&, float) override { return true; }
    void set_scale(float) override {}
    void event(const EditorEvent& e) override {
        tarn::fw::GestureSink* sink = owner_.sink_;
        tarn::fw::Param& gain = owner_.params_.gain;
        const float at = std::clamp(e.x / 300.0f, 0.0f, 1.0f);
        if (e.kind == EditorEvent::Kind::ButtonDown && e.button == 0) {
            ++owner_.presses;
            dragging_ = true;
            if (sink != nullptr) sink->begin_gesture(gain);
        }
        if (!dragging_ || sink == nullptr) return;
        if (e.kind != EditorEvent::Kind::ButtonUp || e.button == 0) sink->perform(gain, at);
        if (e.kind == EditorEvent::Kind::ButtonUp && e.button == 0) {
            dragging_ = false;
            sink->end_gesture(gain);
        }
    }
    void frame(uint32_t width, uint32_t height) override {
        ++owner_.frames;
        owner_.frame_width = width;
        owner_.frame_height = height;
        glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
        glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void detach() override {}

private:
    FakeInstance& owner_;
    bool dragging_ = false;
};

constexpr tarn::fw::AudioLayout layouts[] = {{"Stereo", 2}};
constexpr const char* uris[] = {plugin_uri};
constexpr tarn::fw::lv2::Identity lv2_identity{uris, "urn:test:fake#state", LV2_CORE__LimiterPlugin, {},
                                               ui_uri};

const tarn::fw::PluginIdentity identity = [] {
    tarn::fw::PluginIdentity id;
    id.clap_id = "test.fake-lv2-ui";
    id.name = "Fake";
    id.vendor = "Tests";
    id.version = "1.0.0";
    id.layouts = layouts;
    id.lv2 = &lv2_identity;
    return id;
}();

std::unique_ptr<tarn::fw::PluginInstance> create() { return std::make_unique<FakeInstance>(); }

const tarn::fw::PluginDescription description{identity, &create};

}  // namespace

FakeParams::FakeParams()
    : gain({.id = "gain", .name = "Gain", .range = tarn::fw::FloatRange::linear(gain_min, gain_max), .unit = " dB"}),
      shape("shape", "Shape", {"Soft", "Hard", "Clip"}),
      bypass("bypass", "Bypass", false, true) {
    add(gain);
    add(shape);
    add(bypass);
}

FakeInstance::FakeInstance() {
    window_.width = 300.0;
    window_.height = 200.0;
    window_.min_width = 200.0;
    window_.min_height = 150.0;
    instances().push_back(this);
}

FakeInstance::~FakeInstance() { std::erase(instances(), this); }

std::unique_ptr<tarn::fw::EditorContent> FakeInstance::create_editor_content() {
    return std::make_unique<Content>(*this);
}

std::vector<FakeInstance*>& instances() {
    static std::vector<FakeInstance*> all;
    return all;
}

}  // namespace lv2_ui_test

const tarn::fw::PluginDescription& tarn::fw::plugin_description() { return lv2_ui_test::description; }
