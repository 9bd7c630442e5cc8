// "clap.audio-ports" and "clap.audio-ports-config": one main input and one
// main output, an in-place pair, in one of the plug-in's layouts.

#include "framework/clap/abi/ext/audio_ports.h"
#include "framework/clap/abi/ext/audio_ports_config.h"
#include "framework/clap/copy_text.h"
#include "framework/clap/extensions.h"
#include "framework/clap/instance.h"

namespace tarn::fw::clap {
namespace {

constexpr Id main_port_id = 0;  // both directions; each names the other as its pair

const char* port_type(uint32_t channels) {
    return channels == 2 ? port_stereo : channels == 1 ? port_mono : nullptr;
}

uint32_t ports_count(const Plugin* p, bool is_input) {
    (void)is_input;
    return ClapInstance::from(p) != nullptr ? 1 : 0;
}

bool ports_get(const Plugin* p, uint32_t index, bool is_input, AudioPortInfo* info) {
    ClapInstance* self = ClapInstance::from(p);
    if (self == nullptr || info == nullptr || index != 0) return false;
    const uint32_t channels = self->current_layout().channels;
    const PluginIdentity& id = self->identity();
    *info = AudioPortInfo{};
    info->id = main_port_id;
    copy_text(info->name, sizeof info->name, is_input ? id.input_port_name : id.output_port_name);
    info->flags = audio_port_is_main;
    info->channel_count = channels;
    info->port_type = port_type(channels);
    info->in_place_pair = main_port_id;
    return true;
}

uint32_t configs_count(const Plugin* p) {
    ClapInstance* self = ClapInstance::from(p);
    return self != nullptr ? static_cast<uint32_t>(self->identity().layouts.size()) : 0;
}

bool configs_get(const Plugin* p, uint32_t index, AudioPortsConfig* config) {
    ClapInstance* self = ClapInstance::from(p);
    if (self == nullptr || config == nullptr || index >= self->identity().layouts.size()) {
        return false;
    }
    const AudioLayout& layout = self->identity().layouts[index];
    *config = AudioPortsConfig{};
    config->id = index;
    copy_text(config->name, sizeof config->name, layout.name);
    config->input_port_count = 1;
    config->output_port_count = 1;
    config->has_main_input = true;
    config->main_input_channel_count = layout.channels;
    config->main_input_port_type = port_type(layout.channels);
    config->has_main_output = true;
    config->main_output_channel_count = layout.channels;
    config->main_output_port_type = port_type(layout.channels);
    return true;
}

bool configs_select(const Plugin* p, Id config_id) {
    ClapInstance* self = ClapInstance::from(p);
    return self != nullptr && self->select_layout(config_id);
}

constexpr PluginAudioPorts ports{&ports_count, &ports_get};
constexpr PluginAudioPortsConfig configs{&configs_count, &configs_get, &configs_select};

}  // namespace

const void* audio_ports_extension() { return &ports; }
const void* audio_ports_config_extension() { return &configs; }

}  // namespace tarn::fw::clap
