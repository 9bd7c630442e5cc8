#pragma once
// The bundle's Turtle, written at build time from the same description and
// parameter set that the binary carries, so the two cannot drift apart:
// manifest.ttl names each plug-in (one per audio layout) and its binary; the
// plug-in file gives identity, features, and every port with its range,
// default, unit and properties.

#include <string>
#include <string_view>

namespace tarn::fw {
class ParamSet;
struct PluginIdentity;
}

namespace tarn::fw::lv2 {

// `binary` and `plugin_file` are file names inside the bundle.
std::string manifest_ttl(const PluginIdentity& identity, std::string_view binary,
                         std::string_view plugin_file);
std::string plugin_ttl(const PluginIdentity& identity, const ParamSet& params);

}  // namespace tarn::fw::lv2
