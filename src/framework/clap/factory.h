#pragma once
// The plug-in factory: one plug-in, described by fw::plugin_description().

#include "framework/clap/abi/entry.h"

namespace tarn::fw::clap {

const PluginFactory& plugin_factory();

// The descriptor built from the plug-in's identity; lives as long as the library.
const PluginDescriptor& plugin_descriptor();

}  // namespace tarn::fw::clap
