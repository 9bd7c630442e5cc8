#pragma once
// "clap.audio-ports-config": ready-made port layouts the host may pick from.

#include "framework/clap/abi/plugin.h"

namespace tarn::fw::clap {

inline constexpr char ext_audio_ports_config[] = "clap.audio-ports-config";

struct AudioPortsConfig {
    Id id = invalid_id;
    char name[name_size] = {};
    uint32_t input_port_count = 0;
    uint32_t output_port_count = 0;
    bool has_main_input = false;
    uint32_t main_input_channel_count = 0;
    const char* main_input_port_type = nullptr;
    bool has_main_output = false;
    uint32_t main_output_channel_count = 0;
    const char* main_output_port_type = nullptr;
};
static_assert(sizeof(AudioPortsConfig) == 304);

struct PluginAudioPortsConfig {
    // [main-thread]
    uint32_t (*count)(const Plugin* plugin);
    // [main-thread]
    bool (*get)(const Plugin* plugin, uint32_t index, AudioPortsConfig* config);
    // False if the id is unknown. [main-thread & !active]
    bool (*select)(const Plugin* plugin, Id config_id);
};
static_assert(sizeof(PluginAudioPortsConfig) == 24);

}  // namespace tarn::fw::clap
