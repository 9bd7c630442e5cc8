// The CLAP entry point: the one symbol a CLAP host looks up.

#include "framework/clap/entry.h"

extern "C" __attribute__((visibility("default"))) constinit const tarn::fw::clap::PluginEntry
    clap_entry = tarn::fw::clap::plugin_entry();
