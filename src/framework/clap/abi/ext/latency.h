#pragma once
// "clap.latency": the delay the plug-in adds, in samples.

#include "framework/clap/abi/plugin.h"

namespace tarn::fw::clap {

inline constexpr char ext_latency[] = "clap.latency";

struct PluginLatency {
    // [main-thread & (being-activated | active)]
    uint32_t (*get)(const Plugin* plugin);
};
static_assert(sizeof(PluginLatency) == 8);

}  // namespace tarn::fw::clap
