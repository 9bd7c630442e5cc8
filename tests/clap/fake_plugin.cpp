#include "clap/fake_plugin.h"

#include "framework/clap/entry.h"
#include "framework/plugin_instance.h"

namespace fake {

Seen seen;

Params::Params()
    : gain({.id = "gain",
            .name = "Gain",
            .default_value = 0.0f,
            .range = tarn::fw::FloatRange::linear(-12.0f, 12.0f),
            .step = 0.01f,
            .unit = " dB"}),
      shape("shape", "Shape", {"Soft", "Hard", "Fold"}, 0),
      voice("voice", "Voice", {"A", "B", "C", "D"}, 1) {
    add(gain);
    add(shape);
    add(voice);
}

namespace {

class Instance final : public tarn::fw::PluginInstance {
public:
    Instance() { seen = Seen{.params = &params_}; }
    tarn::fw::ParamSet& params() override { return params_; }
    void activate(double sample_rate, uint32_t channels) override {
        ++seen.activations;
        seen.sample_rate = sample_rate;
        seen.channels = channels;
    }
    void deactivate() override {}
    void reset() override { ++seen.resets; }
    void process(float* const*, uint32_t, uint32_t) override { ++seen.blocks; }
    void state_loaded() override { ++seen.states_loaded; }
    void set_gesture_sink(tarn::fw::GestureSink* sink) override { seen.sink = sink; }

private:
    Params params_;
};

constexpr const char* features[] = {"audio-effect", nullptr};
constexpr tarn::fw::AudioLayout layouts[] = {{"Stereo", 2}, {"Mono", 1}};

const tarn::fw::PluginIdentity identity = [] {
    tarn::fw::PluginIdentity id;
    id.clap_id = "test.fake";
    id.name = "Fake";
    id.vendor = "Tests";
    id.version = "1.0.0";
    id.clap_features = features;
    id.layouts = layouts;
    return id;
}();

std::unique_ptr<tarn::fw::PluginInstance> create() { return std::make_unique<Instance>(); }

const tarn::fw::PluginDescription description{identity, &create};

constinit const tarn::fw::clap::PluginEntry fake_entry = tarn::fw::clap::plugin_entry();

}  // namespace

const tarn::fw::clap::PluginEntry& entry() { return fake_entry; }

}  // namespace fake

const tarn::fw::PluginDescription& tarn::fw::plugin_description() { return fake::description; }
