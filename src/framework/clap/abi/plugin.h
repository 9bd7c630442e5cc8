#pragma once
// The plug-in instance as the host drives it, and the host as the plug-in
// sees it.

#include "framework/clap/abi/entry.h"

namespace tarn::fw::clap {

struct Process;

// Results of Plugin::process.
inline constexpr int32_t process_error = 0;
inline constexpr int32_t process_continue = 1;
inline constexpr int32_t process_continue_if_not_quiet = 2;  // until the output is silent
inline constexpr int32_t process_tail = 3;                   // until the tail ends
inline constexpr int32_t process_sleep = 4;                  // until new input or events

struct Plugin {
    const PluginDescriptor* desc = nullptr;
    void* plugin_data = nullptr;  // the plug-in's own
    // [main-thread]
    bool (*init)(const Plugin* plugin);
    // [main-thread & !active]
    void (*destroy)(const Plugin* plugin);
    // [main-thread & !active]
    bool (*activate)(const Plugin* plugin, double sample_rate, uint32_t min_frames_count,
                     uint32_t max_frames_count);
    // [main-thread & active]
    void (*deactivate)(const Plugin* plugin);
    // [audio-thread & active & !processing]
    bool (*start_processing)(const Plugin* plugin);
    // [audio-thread & active & processing]
    void (*stop_processing)(const Plugin* plugin);
    // [audio-thread & active]
    void (*reset)(const Plugin* plugin);
    // [audio-thread & active & processing]
    int32_t (*process)(const Plugin* plugin, const Process* process);
    // Null for an extension the plug-in does not offer. [thread-safe]
    const void* (*get_extension)(const Plugin* plugin, const char* id);
    // Answers Host::request_callback. [main-thread]
    void (*on_main_thread)(const Plugin* plugin);
};
static_assert(sizeof(Plugin) == 96);

struct Host {
    Version clap_version;
    void* host_data = nullptr;  // the host's own
    const char* name = nullptr;
    const char* vendor = nullptr;
    const char* url = nullptr;
    const char* version = nullptr;
    // Null for an extension the host does not offer. [thread-safe]
    const void* (*get_extension)(const Host* host, const char* extension_id);
    // Deactivate and reactivate the plug-in. [thread-safe]
    void (*request_restart)(const Host* host);
    // Activate and start processing. [thread-safe]
    void (*request_process)(const Host* host);
    // Call Plugin::on_main_thread soon. [thread-safe]
    void (*request_callback)(const Host* host);
};
static_assert(sizeof(Host) == 88);

}  // namespace tarn::fw::clap
