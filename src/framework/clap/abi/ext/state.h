#pragma once
// "clap.state": the instance's saved state, as bytes in a host stream.

#include "framework/clap/abi/plugin.h"
#include "framework/clap/abi/stream.h"

namespace tarn::fw::clap {

inline constexpr char ext_state[] = "clap.state";

struct PluginState {
    // [main-thread]
    bool (*save)(const Plugin* plugin, const OStream* stream);
    // [main-thread]
    bool (*load)(const Plugin* plugin, const IStream* stream);
};
static_assert(sizeof(PluginState) == 16);

struct HostState {
    // The state changed and the project should be saved. [main-thread]
    void (*mark_dirty)(const Host* host);
};
static_assert(sizeof(HostState) == 8);

}  // namespace tarn::fw::clap
