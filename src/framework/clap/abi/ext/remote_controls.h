#pragma once
// "clap.remote-controls/2": pages of eight parameters for hardware controllers.

#include "framework/clap/abi/plugin.h"

namespace tarn::fw::clap {

inline constexpr char ext_remote_controls[] = "clap.remote-controls/2";
inline constexpr uint32_t remote_controls_count = 8;

struct RemoteControlsPage {
    char section_name[name_size] = {};
    Id page_id = invalid_id;
    char page_name[name_size] = {};
    Id param_ids[remote_controls_count] = {};  // invalid_id for an empty slot
    bool is_for_preset = false;
};
static_assert(sizeof(RemoteControlsPage) == 552);

struct PluginRemoteControls {
    // [main-thread]
    uint32_t (*count)(const Plugin* plugin);
    // [main-thread]
    bool (*get)(const Plugin* plugin, uint32_t page_index, RemoteControlsPage* page);
};
static_assert(sizeof(PluginRemoteControls) == 16);

}  // namespace tarn::fw::clap
