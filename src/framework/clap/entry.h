#pragma once
// The library's CLAP entry record. The module that builds the binary exports
// it as "clap_entry":
//
//   extern "C" TARN_EXPORT constinit const tarn::fw::clap::PluginEntry clap_entry =
//       tarn::fw::clap::plugin_entry(&init);
//
// where the module's own `init` sets up the logger and calls entry_init.

#include "framework/clap/abi/entry.h"

namespace tarn::fw::clap {

// Reports success: nothing is loaded per module. [thread-safe]
bool entry_init(const char* plugin_path);
// Nothing to release: instances own everything they use. [thread-safe]
void entry_deinit();
// The plug-in factory for "clap.plugin-factory", null for anything else. [thread-safe]
const void* entry_get_factory(const char* factory_id);

constexpr PluginEntry plugin_entry(bool (*init)(const char* plugin_path) = &entry_init) {
    return PluginEntry{version, init, &entry_deinit, &entry_get_factory};
}

}  // namespace tarn::fw::clap
