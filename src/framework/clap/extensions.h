#pragma once
// The plug-in extensions a ClapInstance offers, one table per extension.

namespace tarn::fw::clap {

// The extension with exactly this id, or null (unknown ids are logged at
// trace level). [thread-safe]
const void* find_extension(const char* id);

const void* audio_ports_extension();
const void* audio_ports_config_extension();
const void* latency_extension();
const void* params_extension();
const void* remote_controls_extension();
const void* render_extension();
const void* state_extension();
const void* tail_extension();
const void* track_info_extension();

}  // namespace tarn::fw::clap
