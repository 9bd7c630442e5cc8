#pragma once
// "clap.audio-ports": the plug-in's audio inputs and outputs.

#include "framework/clap/abi/plugin.h"

namespace tarn::fw::clap {

inline constexpr char ext_audio_ports[] = "clap.audio-ports";
inline constexpr char port_mono[] = "mono";
inline constexpr char port_stereo[] = "stereo";

// AudioPortInfo::flags
inline constexpr uint32_t audio_port_is_main = 1u << 0;
inline constexpr uint32_t audio_port_supports_64bits = 1u << 1;
inline constexpr uint32_t audio_port_prefers_64bits = 1u << 2;
inline constexpr uint32_t audio_port_requires_common_sample_size = 1u << 3;

struct AudioPortInfo {
    Id id = invalid_id;
    char name[name_size] = {};
    uint32_t flags = 0;
    uint32_t channel_count = 0;
    const char* port_type = nullptr;  // port_mono, port_stereo or null
    Id in_place_pair = invalid_id;    // the port of the other direction sharing buffers
};
static_assert(sizeof(AudioPortInfo) == 288);

struct PluginAudioPorts {
    // [main-thread]
    uint32_t (*count)(const Plugin* plugin, bool is_input);
    // [main-thread]
    bool (*get)(const Plugin* plugin, uint32_t index, bool is_input, AudioPortInfo* info);
};
static_assert(sizeof(PluginAudioPorts) == 16);

}  // namespace tarn::fw::clap
