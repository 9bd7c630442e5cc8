#pragma once
// "clap.timer-support": periodic calls on the host's main thread.

#include "framework/clap/abi/base.h"
#include "framework/clap/abi/plugin.h"

namespace tarn::fw::clap {

inline constexpr char ext_timer_support[] = "clap.timer-support";

struct PluginTimerSupport {
    // [main-thread]
    void (*on_timer)(const Plugin* plugin, Id timer_id);
};
static_assert(sizeof(PluginTimerSupport) == 8);

struct HostTimerSupport {
    // The host may lengthen a short period. [main-thread]
    bool (*register_timer)(const Host* host, uint32_t period_ms, Id* timer_id);
    // [main-thread]
    bool (*unregister_timer)(const Host* host, Id timer_id);
};
static_assert(sizeof(HostTimerSupport) == 16);

}  // namespace tarn::fw::clap
