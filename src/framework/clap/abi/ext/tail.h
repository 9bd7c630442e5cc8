#pragma once
// "clap.tail": how long the plug-in keeps sounding after its input stops.

#include "framework/clap/abi/plugin.h"

namespace tarn::fw::clap {

inline constexpr char ext_tail[] = "clap.tail";

struct PluginTail {
    // In samples; UINT32_MAX for an endless tail. [main-thread, audio-thread]
    uint32_t (*get)(const Plugin* plugin);
};
static_assert(sizeof(PluginTail) == 8);

}  // namespace tarn::fw::clap
