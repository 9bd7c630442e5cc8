// A plug-in with an editor that draws with plain GL: each instance clears its
// window to a colour of its own and records what the window layer handed it.
// Built as a loadable module with the CLAP and VST3 entry points.

#include <GL/gl.h>

#include <memory>

#include "fake_module/probe.h"
#include "framework/clap/entry.h"
#include "framework/params/float_param.h"
#include "framework/params/param_set.h"
#include "framework/plugin_instance.h"
#include "framework/vst3/entry.h"

namespace fake_editor {
namespace {

Probe probe;

constexpr uint32_t colours[max_instances] = {0xc03020, 0x20a040, 0x2050d0, 0xd0c020};

class Content final : public tarn::fw::EditorContent {
public:
    explicit Content(Record& r) : r_(r) {}
    bool attach(tarn::fw::EditorWindowHost& host, float scale) override {
        ++r_.attaches;
        r_.host = &host;
        r_.scale = scale;
        GLint major = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        r_.gl_major = major;
        return true;
    }
    void set_scale(float scale) override { r_.scale = scale; }
    void event(const tarn::fw::EditorEvent& e) override {
        if (r_.event_count < max_events) r_.events[r_.event_count++] = e;
    }
    void frame(uint32_t width, uint32_t height) override {
        ++r_.frames;
        r_.frame_width = width;
        r_.frame_height = height;
        glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
        glClearColor(static_cast<float>(r_.colour >> 16) / 255.0f,
                     static_cast<float>((r_.colour >> 8) & 0xff) / 255.0f,
                     static_cast<float>(r_.colour & 0xff) / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void detach() override {
        ++r_.detaches;
        r_.host = nullptr;
    }

private:
    Record& r_;
};

struct Params : tarn::fw::ParamSet {
    Params() : gain({.id = "gain", .name = "Gain", .range = tarn::fw::FloatRange::linear(-1.0f, 1.0f)}) {
        add(gain);
    }
    tarn::fw::FloatParam gain;
};

class Instance final : public tarn::fw::PluginInstance {
public:
    Instance() : record_(probe.records[probe.instances++ % max_instances]) {
        record_ = Record{};
        record_.window = &window_;
        record_.colour = colours[(probe.instances - 1) % max_instances];
        window_.width = 300.0;
        window_.height = 200.0;
        window_.min_width = 200.0;
        window_.min_height = 150.0;
    }
    tarn::fw::ParamSet& params() override { return params_; }
    void activate(double, uint32_t) override {}
    void deactivate() override {}
    void reset() override {}
    void process(float* const*, uint32_t, uint32_t) override {}
    void state_loaded() override {}
    tarn::fw::EditorWindowState* editor_window() override { return &window_; }
    std::unique_ptr<tarn::fw::EditorContent> create_editor_content() override {
        return std::make_unique<Content>(record_);
    }

private:
    Params params_;
    tarn::fw::EditorWindowState window_;
    Record& record_;
};

constexpr const char* features[] = {"audio-effect", nullptr};
constexpr tarn::fw::AudioLayout layouts[] = {{"Stereo", 2}};

const tarn::fw::PluginIdentity identity = [] {
    tarn::fw::PluginIdentity id;
    id.clap_id = "test.fake-editor";
    id.name = "Fake Editor";
    id.vendor = "Tests";
    id.version = "1.0.0";
    id.clap_features = features;
    id.layouts = layouts;
    constexpr char class_id[] = "TestsFakeEditor1";
    for (int i = 0; i < 16; ++i) id.vst3_class_id[i] = static_cast<uint8_t>(class_id[i]);
    id.vst3_category = "Audio Module Class";
    id.vst3_subcategories = "Fx";
    return id;
}();

std::unique_ptr<tarn::fw::PluginInstance> create() { return std::make_unique<Instance>(); }

const tarn::fw::PluginDescription description{identity, &create};

}  // namespace
}  // namespace fake_editor

const tarn::fw::PluginDescription& tarn::fw::plugin_description() { return fake_editor::description; }

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT constinit const tarn::fw::clap::PluginEntry clap_entry = tarn::fw::clap::plugin_entry();
FAKE_EXPORT void* GetPluginFactory() { return tarn::fw::vst3::get_plugin_factory(); }
FAKE_EXPORT bool ModuleEntry(void* handle) { return tarn::fw::vst3::module_entry(handle); }
FAKE_EXPORT bool ModuleExit() { return tarn::fw::vst3::module_exit(); }
FAKE_EXPORT fake_editor::Probe* fake_editor_probe() { return &fake_editor::probe; }
