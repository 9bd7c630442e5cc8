#pragma once
// "clap.render": real-time or offline rendering.

#include "framework/clap/abi/plugin.h"

namespace tarn::fw::clap {

inline constexpr char ext_render[] = "clap.render";

inline constexpr int32_t render_realtime = 0;
inline constexpr int32_t render_offline = 1;

struct PluginRender {
    // True if the plug-in can only render in real time. [main-thread]
    bool (*has_hard_realtime_requirement)(const Plugin* plugin);
    // [main-thread & !active]
    bool (*set)(const Plugin* plugin, int32_t mode);
};
static_assert(sizeof(PluginRender) == 16);

}  // namespace tarn::fw::clap
