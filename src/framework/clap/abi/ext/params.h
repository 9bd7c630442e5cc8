#pragma once
// "clap.params": host parameters, both halves.

#include "framework/clap/abi/events.h"
#include "framework/clap/abi/plugin.h"

namespace tarn::fw::clap {

inline constexpr char ext_params[] = "clap.params";

// ParamInfo::flags
inline constexpr uint32_t param_is_stepped = 1u << 0;
inline constexpr uint32_t param_is_periodic = 1u << 1;
inline constexpr uint32_t param_is_hidden = 1u << 2;
inline constexpr uint32_t param_is_readonly = 1u << 3;
inline constexpr uint32_t param_is_bypass = 1u << 4;
inline constexpr uint32_t param_is_automatable = 1u << 5;
inline constexpr uint32_t param_is_automatable_per_note_id = 1u << 6;
inline constexpr uint32_t param_is_automatable_per_key = 1u << 7;
inline constexpr uint32_t param_is_automatable_per_channel = 1u << 8;
inline constexpr uint32_t param_is_automatable_per_port = 1u << 9;
inline constexpr uint32_t param_is_modulatable = 1u << 10;
inline constexpr uint32_t param_is_modulatable_per_note_id = 1u << 11;
inline constexpr uint32_t param_is_modulatable_per_key = 1u << 12;
inline constexpr uint32_t param_is_modulatable_per_channel = 1u << 13;
inline constexpr uint32_t param_is_modulatable_per_port = 1u << 14;
inline constexpr uint32_t param_requires_process = 1u << 15;
inline constexpr uint32_t param_is_enum = 1u << 16;

struct ParamInfo {
    Id id = invalid_id;  // stable across versions; stored in projects
    uint32_t flags = 0;
    void* cookie = nullptr;  // handed back in the host's events
    char name[name_size] = {};
    char module[path_size] = {};  // "/"-separated group path, empty for the root
    double min_value = 0.0;
    double max_value = 0.0;
    double default_value = 0.0;
};
static_assert(sizeof(ParamInfo) == 1320);

struct PluginParams {
    // [main-thread]
    uint32_t (*count)(const Plugin* plugin);
    // [main-thread]
    bool (*get_info)(const Plugin* plugin, uint32_t param_index, ParamInfo* param_info);
    // [main-thread]
    bool (*get_value)(const Plugin* plugin, Id param_id, double* out_value);
    // Writes a zero-terminated text of at most out_buffer_capacity bytes. [main-thread]
    bool (*value_to_text)(const Plugin* plugin, Id param_id, double value, char* out_buffer,
                          uint32_t out_buffer_capacity);
    // [main-thread]
    bool (*text_to_value)(const Plugin* plugin, Id param_id, const char* param_value_text,
                          double* out_value);
    // Apply in, report changes to out, outside a process call.
    // [active ? audio-thread : main-thread]
    void (*flush)(const Plugin* plugin, const InputEvents* in, const OutputEvents* out);
};
static_assert(sizeof(PluginParams) == 48);

// HostParams::rescan flags
inline constexpr uint32_t param_rescan_values = 1u << 0;
inline constexpr uint32_t param_rescan_text = 1u << 1;
inline constexpr uint32_t param_rescan_info = 1u << 2;
inline constexpr uint32_t param_rescan_all = 1u << 3;

// HostParams::clear flags
inline constexpr uint32_t param_clear_all = 1u << 0;
inline constexpr uint32_t param_clear_automations = 1u << 1;
inline constexpr uint32_t param_clear_modulations = 1u << 2;

struct HostParams {
    // Re-read what the flags name. [main-thread]
    void (*rescan)(const Host* host, uint32_t flags);
    // [main-thread]
    void (*clear)(const Host* host, Id param_id, uint32_t flags);
    // Call process or PluginParams::flush soon. [thread-safe, !audio-thread]
    void (*request_flush)(const Host* host);
};
static_assert(sizeof(HostParams) == 24);

}  // namespace tarn::fw::clap
