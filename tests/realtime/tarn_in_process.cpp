#include "tarn_in_process.h"

#include <memory>

#include "framework/clap/entry.h"
#include "framework/lv2/entry.h"
#include "framework/lv2/identity.h"
#include "framework/plugin_instance.h"
#include "framework/vst3/entry.h"
#include "plugin/tarn_params.h"
#include "plugin/tarn_plugin.h"

namespace tarn::in_process {

Created created;

namespace {

class Instance final : public fw::PluginInstance {
public:
    Instance() { created.plugin = &plugin_; }
    fw::ParamSet& params() override { return *plugin_.params(); }
    void activate(double sample_rate, uint32_t channels) override {
        plugin_.activate(static_cast<float>(sample_rate), channels);
    }
    void deactivate() override {}
    void reset() override { plugin_.reset(); }
    void settle() override { plugin_.settle(); }
    void process(float* const* ch, uint32_t n_ch, uint32_t frames) override {
        plugin_.process(ch, n_ch, frames);
    }
    void state_loaded() override {}
    void set_gesture_sink(fw::GestureSink* sink) override { created.sink = sink; }

private:
    TarnPlugin plugin_;
};

constexpr const char* features[] = {"audio-effect", nullptr};
constexpr fw::AudioLayout layouts[] = {{"Stereo", 2}, {"Mono", 1}};
constexpr const char* lv2_uris[] = {"urn:orvolabs:tarn", "urn:orvolabs:tarn:mono"};
constexpr fw::lv2::Identity lv2_identity{lv2_uris, "urn:orvolabs:tarn#state", "", {}};

const fw::PluginIdentity identity = [] {
    fw::PluginIdentity id;
    id.clap_id = "com.orvolabs.tarn";
    id.name = "Tarn";
    id.vendor = "Orvo Labs";
    id.version = TARN_VERSION;
    id.clap_features = features;
    id.layouts = layouts;
    constexpr char class_id[] = "OrvoLabsTarnLim1";
    for (int i = 0; i < 16; ++i) id.vst3_class_id[i] = static_cast<uint8_t>(class_id[i]);
    id.vst3_category = "Audio Module Class";
    id.vst3_subcategories = "Fx|Dynamics";
    id.lv2 = &lv2_identity;
    return id;
}();

std::unique_ptr<fw::PluginInstance> create() { return std::make_unique<Instance>(); }

const fw::PluginDescription description{identity, &create};

constinit const fw::clap::PluginEntry entry = fw::clap::plugin_entry();

}  // namespace

const void* clap_entry() { return &entry; }
void* vst3_factory() { return fw::vst3::get_plugin_factory(); }
const LV2_Descriptor* lv2_descriptor(uint32_t index) { return fw::lv2::descriptor(index); }

}  // namespace tarn::in_process

const tarn::fw::PluginDescription& tarn::fw::plugin_description() {
    return tarn::in_process::description;
}
