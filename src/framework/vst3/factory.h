#pragma once
// The VST3 plug-in factory: the module's one class, described in the plain,
// extended and Unicode forms, and creation of its instances.

#include <atomic>

#include "framework/plugin_instance.h"
#include "framework/vst3/abi_factory.h"

namespace tarn::fw::vst3 {

// Facts of this VST3 layer rather than of the plug-in it carries.
inline constexpr const char* kSdkVersion = "VST 3.6.14";
inline constexpr uint32_t kClassFlags = kSimpleModeSupported;

// One factory object per module; hosts see it as IPluginFactory3 (whose table
// begins with those of the two older generations). [main-thread]
class Factory {
public:
    explicit Factory(const PluginDescription& description);
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;

    // The interface handed to hosts; each call adds a reference the host
    // releases. The object itself lives as long as the module.
    IPluginFactory3* acquire();
    uint32_t references() const { return refs_.load(); }

    const PluginDescription& description() const { return *description_; }
    std::atomic<uint32_t>& refs() { return refs_; }

private:
    // Read by hosts only, through the object's address.
    [[maybe_unused]] const IPluginFactory3Vtbl* vtbl_;  // first: the host's view of this object
    const PluginDescription* description_;
    std::atomic<uint32_t> refs_{0};  // host references; reaching 0 destroys nothing
};

// The module's factory for plugin_description().
Factory& module_factory();

}  // namespace tarn::fw::vst3
