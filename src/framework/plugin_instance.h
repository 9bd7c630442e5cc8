#pragma once
// What a protocol layer (CLAP, VST3) needs from a plug-in: its identity, a way
// to create instances, and the instance's lifecycle. The protocol layers know
// nothing else about the plug-in they carry.

#include <cstdint>
#include <memory>
#include <span>

#include "framework/editor/editor_content.h"

namespace tarn::fw {

class ParamSet;
class GestureSink;
namespace lv2 {
struct Identity;
}
struct EditorWindowState;

// The plug-in seen through the protocols. Threading follows the host's rules:
// activate/deactivate on the main thread while not processing; reset and
// process on the audio thread while active, never at once (the protocol layer
// checks this in debug builds instead of taking a lock on the audio thread).
class PluginInstance {
public:
    virtual ~PluginInstance() = default;

    // The host parameters, in the order hosts enumerate them. [thread-safe]
    virtual ParamSet& params() = 0;

    // Builds the signal state for this rate and channel count. [main-thread & !active]
    virtual void activate(double sample_rate, uint32_t channels) = 0;
    // [main-thread & active]
    virtual void deactivate() = 0;
    // Clears the signal state, keeps the settings. [audio-thread & active]
    virtual void reset() = 0;
    // In-place processing of n_ch channels of frames samples. Never allocates,
    // locks or fails. [audio-thread & active & processing]
    virtual void process(float* const* ch, uint32_t n_ch, uint32_t frames) = 0;

    // Protocols whose first parameter values arrive with the first block
    // (LV2's control ports) call this once, after applying them, before that
    // block: the glides that activation starts at their targets (smoothed
    // parameters, output gain, bypass fade) jump to the values now in force,
    // as if the plug-in had been activated with them. [audio-thread & active]
    virtual void settle() {}

    // After a saved state was applied (each loaded smoothed parameter jumps
    // to its value at the next block): the editor is told. [main-thread]
    virtual void state_loaded() = 0;

    // Where the editor sends its parameter gestures; the protocol layer hands
    // its sink over once after creation (null before destruction). [main-thread]
    virtual void set_gesture_sink(GestureSink* sink) { (void)sink; }

    // The editor window record (size, scale, open flag), or null when the
    // plug-in has no editor at all. [main-thread]
    virtual EditorWindowState* editor_window() { return nullptr; }
    // What draws in a new editor window; null when none can be made.
    // [main-thread]
    virtual std::unique_ptr<EditorContent> create_editor_content() { return nullptr; }
};

// One way the plug-in can be wired: one main input and one main output
// port with the same channel count, processed in place.
struct AudioLayout {
    const char* name = "";   // shown by hosts ("Stereo")
    uint32_t channels = 0;   // per port
};

// Identity strings are zero-terminated because both protocols pass them so;
// none contains a zero byte.
struct PluginIdentity {
    const char* clap_id = "";           // reverse-domain id stored in CLAP projects
    const char* name = "";
    const char* vendor = "";
    const char* version = "";           // also written into saved states
    const char* description = "";
    const char* url = "";               // home page (CLAP url, VST3 factory url)
    const char* manual_url = "";
    const char* support_url = "";
    const char* email = "";             // VST3 factory e-mail
    const char* const* clap_features = nullptr;  // null-terminated list, in order
    std::span<const AudioLayout> layouts{};  // in the order offered; the first is the default
    const char* input_port_name = "Input";   // the main input port
    const char* output_port_name = "Output"; // the main output port
    uint8_t vst3_class_id[16] = {};     // stored in VST3 projects
    const char* vst3_category = "";     // e.g. "Audio Module Class"
    const char* vst3_subcategories = "";  // e.g. "Fx|Dynamics"
    const lv2::Identity* lv2 = nullptr;   // LV2 URIs and more; null: no LV2 plug-in
};

struct PluginDescription {
    const PluginIdentity& identity;
    std::unique_ptr<PluginInstance> (*create)();  // a fresh instance, all defaults
};

// Defined once by the module that builds the plug-in binary; the protocol
// layers' entry points read it.
const PluginDescription& plugin_description();

}  // namespace tarn::fw
