#include "framework/clap/factory.h"

#include <cstring>

#include "framework/clap/instance.h"
#include "framework/clap/no_throw.h"
#include "framework/plugin_instance.h"

namespace tarn::fw::clap {
namespace {

uint32_t get_plugin_count(const PluginFactory*) { return 1; }

const PluginDescriptor* get_plugin_descriptor(const PluginFactory*, uint32_t index) {
    return index == 0 ? &plugin_descriptor() : nullptr;
}

const Plugin* create_plugin(const PluginFactory*, const Host* host, const char* plugin_id) {
    if (host == nullptr || plugin_id == nullptr) return nullptr;
    const PluginDescriptor& desc = plugin_descriptor();
    if (std::strcmp(plugin_id, desc.id) != 0) return nullptr;
    if (!version_is_compatible(host->clap_version)) return nullptr;
    // Owned by the host from here on; Plugin::destroy deletes it.
    return or_failed<const Plugin*>(nullptr, [&] {
        return (new ClapInstance(host, desc, plugin_description()))->plugin();
    });
}

constexpr PluginFactory factory{&get_plugin_count, &get_plugin_descriptor, &create_plugin};

}  // namespace

const PluginFactory& plugin_factory() { return factory; }

const PluginDescriptor& plugin_descriptor() {
    static const PluginDescriptor desc = [] {
        const PluginIdentity& id = plugin_description().identity;
        PluginDescriptor d;
        d.clap_version = version;
        d.id = id.clap_id;
        d.name = id.name;
        d.vendor = id.vendor;
        d.url = id.url;
        d.manual_url = id.manual_url;
        d.support_url = id.support_url;
        d.version = id.version;
        d.description = id.description;
        static constexpr const char* no_features[] = {nullptr};
        d.features = id.clap_features != nullptr ? id.clap_features : no_features;
        return d;
    }();
    return desc;
}

}  // namespace tarn::fw::clap
