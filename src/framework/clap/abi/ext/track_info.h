#pragma once
// "clap.track-info/1": what the host says about the track holding the plug-in.

#include "framework/clap/abi/plugin.h"

namespace tarn::fw::clap {

inline constexpr char ext_track_info[] = "clap.track-info/1";

// TrackInfo::flags
inline constexpr uint64_t track_info_has_track_name = 1u << 0;
inline constexpr uint64_t track_info_has_track_color = 1u << 1;
inline constexpr uint64_t track_info_has_audio_channel = 1u << 2;
inline constexpr uint64_t track_info_is_for_return_track = 1u << 3;
inline constexpr uint64_t track_info_is_for_bus = 1u << 4;
inline constexpr uint64_t track_info_is_for_master = 1u << 5;

struct Color {
    uint8_t alpha = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};
static_assert(sizeof(Color) == 4);

struct TrackInfo {
    uint64_t flags = 0;
    char name[name_size] = {};
    Color color;
    int32_t audio_channel_count = 0;
    const char* audio_port_type = nullptr;
};
static_assert(sizeof(TrackInfo) == 280);

struct PluginTrackInfo {
    // The host's track info changed. [main-thread]
    void (*changed)(const Plugin* plugin);
};
static_assert(sizeof(PluginTrackInfo) == 8);

struct HostTrackInfo {
    // [main-thread]
    bool (*get)(const Host* host, TrackInfo* info);
};
static_assert(sizeof(HostTrackInfo) == 8);

}  // namespace tarn::fw::clap
