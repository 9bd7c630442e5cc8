#pragma once
// The exported entry record and the plug-in factory.

#include "framework/clap/abi/base.h"

namespace tarn::fw::clap {

struct Host;
struct Plugin;

// The library's one exported symbol, "clap_entry", is a PluginEntry.
struct PluginEntry {
    Version clap_version;
    // Called once after loading, before anything else. [thread-safe]
    bool (*init)(const char* plugin_path);
    // Called once before unloading. [thread-safe]
    void (*deinit)();
    // A factory for the id, or null. [thread-safe]
    const void* (*get_factory)(const char* factory_id);
};
static_assert(sizeof(PluginEntry) == 40);

inline constexpr char plugin_factory_id[] = "clap.plugin-factory";

struct PluginDescriptor {
    Version clap_version;
    const char* id = nullptr;           // reverse-domain, stored in projects
    const char* name = nullptr;
    const char* vendor = nullptr;
    const char* url = nullptr;
    const char* manual_url = nullptr;
    const char* support_url = nullptr;
    const char* version = nullptr;
    const char* description = nullptr;
    const char* const* features = nullptr;  // null-terminated
};
static_assert(sizeof(PluginDescriptor) == 88);

struct PluginFactory {
    // [thread-safe]
    uint32_t (*get_plugin_count)(const PluginFactory* factory);
    // Null for an index out of range. [thread-safe]
    const PluginDescriptor* (*get_plugin_descriptor)(const PluginFactory* factory, uint32_t index);
    // Null for an unknown id; the host then calls plugin->init. [main-thread]
    const Plugin* (*create_plugin)(const PluginFactory* factory, const Host* host,
                                   const char* plugin_id);
};
static_assert(sizeof(PluginFactory) == 24);

}  // namespace tarn::fw::clap
