// Tarn as the protocol layers see it: its identity and an instance adapter
// over TarnPlugin.

#include <lv2/core/lv2.h>
#include <lv2/units/units.h>

#include <memory>

#include "editor/editor_state.h"
#include "editor/tarn_editor.h"
#include "framework/lv2/identity.h"
#include "framework/plugin_instance.h"
#include "plugin/tarn_params.h"
#include "plugin/tarn_plugin.h"

namespace tarn {
namespace {

// Home, manual and support pages live on the maker's site; its host name is
// a build setting (TARN_WEB_HOST).
#define TARN_SITE "https://" TARN_WEB_HOST

constexpr const char* features[] = {"audio-effect", "stereo", "mono", "limiter", "mastering",
                                    nullptr};

constexpr fw::AudioLayout layouts[] = {{"Stereo", 2}, {"Mono", 1}};

// LV2 port sets are fixed, so each layout is a plug-in of its own. The URIs
// do not depend on the web host setting: hosts keep them in sessions.
constexpr const char* lv2_uris[] = {"urn:orvolabs:tarn", "urn:orvolabs:tarn:mono"};
// The cutoffs' formatter writes "Hz" or "kHz" itself, so they have no suffix.
constexpr fw::lv2::UnitOverride lv2_units[] = {{"cutoff1", LV2_UNITS__hz},
                                               {"cutoff2", LV2_UNITS__hz}};
constexpr fw::lv2::Identity lv2_identity{lv2_uris, "urn:orvolabs:tarn#state",
                                         LV2_CORE__LimiterPlugin, lv2_units, "urn:orvolabs:tarn#ui"};

const fw::PluginIdentity identity = [] {
    fw::PluginIdentity id;
    id.clap_id = "com.orvolabs.tarn";
    id.name = "Tarn";
    id.vendor = "Orvo Labs";
    id.version = TARN_VERSION;
    id.description = "Zero latency limiter";
    id.url = TARN_SITE "/tarn/";
    id.manual_url = TARN_SITE "/tarn/";
    id.support_url = TARN_SITE "/contact/";
    id.email = "";
    id.clap_features = features;
    id.layouts = layouts;
    id.input_port_name = "Input";
    id.output_port_name = "Output";
    constexpr char class_id[] = "OrvoLabsTarnLim1";
    for (int i = 0; i < 16; ++i) id.vst3_class_id[i] = static_cast<uint8_t>(class_id[i]);
    id.vst3_category = "Audio Module Class";
    id.vst3_subcategories = "Fx|Dynamics";
    id.lv2 = &lv2_identity;
    return id;
}();

class TarnInstance final : public fw::PluginInstance {
public:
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
    // Loading already asked each smoothed value to jump to what was loaded at
    // the next block; the editor reads the values every frame.
    void state_loaded() override {}

    void set_gesture_sink(fw::GestureSink* sink) override { gestures_ = sink; }
    fw::EditorWindowState* editor_window() override { return &plugin_.params()->editor_window(); }
    std::unique_ptr<fw::EditorContent> create_editor_content() override {
        return editor::make_editor_content(editor_, gestures_);
    }

private:
    TarnPlugin plugin_;
    // Made with the instance, so the editor's memories outlive its windows.
    std::shared_ptr<editor::EditorState> editor_ = 
        std::make_shared<editor::EditorState>(plugin_.params(), plugin_.meter_feed());
    fw::GestureSink* gestures_ = nullptr;  // the protocol layer's, while the instance lives
};

std::unique_ptr<fw::PluginInstance> create() { return std::make_unique<TarnInstance>(); }

const fw::PluginDescription description{identity, &create};

}  // namespace
}  // namespace tarn

const tarn::fw::PluginDescription& tarn::fw::plugin_description() { return tarn::description; }
