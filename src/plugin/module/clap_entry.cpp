// The CLAP entry point: the one symbol a CLAP host looks up.

#include "framework/clap/entry.h"
#include "plugin/module/log_setup.h"

namespace {

bool init(const char* plugin_path) {
    tarn::set_up_log();
    return tarn::fw::clap::entry_init(plugin_path);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) constinit const tarn::fw::clap::PluginEntry
    clap_entry = tarn::fw::clap::plugin_entry(&init);
