#pragma once
// "clap.gui": the plug-in's editor window, both halves. Sizes are in pixels;
// under "x11" they are physical pixels and the host gives the scale.

#include <cstdint>

#include "framework/clap/abi/plugin.h"

namespace tarn::fw::clap {

inline constexpr char ext_gui[] = "clap.gui";

inline constexpr char window_api_x11[] = "x11";
inline constexpr char window_api_win32[] = "win32";
inline constexpr char window_api_cocoa[] = "cocoa";
inline constexpr char window_api_wayland[] = "wayland";

// A window of the host's windowing system.
struct Window {
    const char* api;  // one of the window_api_ names
    union {
        void* cocoa;
        unsigned long x11;  // an X window id
        void* win32;
        void* ptr;
        uintptr_t uptr;
    };
};
static_assert(sizeof(Window) == 16);

struct GuiResizeHints {
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;  // only when both directions resize
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
};
static_assert(sizeof(GuiResizeHints) == 12);

// Every call: [main-thread].
struct PluginGui {
    bool (*is_api_supported)(const Plugin* plugin, const char* api, bool is_floating);
    // *api is set to one of the window_api_ constants, never copied.
    bool (*get_preferred_api)(const Plugin* plugin, const char** api, bool* is_floating);
    bool (*create)(const Plugin* plugin, const char* api, bool is_floating);
    void (*destroy)(const Plugin* plugin);
    // Absolute scale of the host's window; false when ignored or unusable.
    bool (*set_scale)(const Plugin* plugin, double scale);
    bool (*get_size)(const Plugin* plugin, uint32_t* width, uint32_t* height);
    bool (*can_resize)(const Plugin* plugin);
    bool (*get_resize_hints)(const Plugin* plugin, GuiResizeHints* hints);
    // The closest usable size to *width x *height, written back; changes nothing.
    bool (*adjust_size)(const Plugin* plugin, uint32_t* width, uint32_t* height);
    bool (*set_size)(const Plugin* plugin, uint32_t width, uint32_t height);
    // [main-thread & !floating]
    bool (*set_parent)(const Plugin* plugin, const Window* window);
    // [main-thread & floating]
    bool (*set_transient)(const Plugin* plugin, const Window* window);
    // [main-thread & floating]
    void (*suggest_title)(const Plugin* plugin, const char* title);
    bool (*show)(const Plugin* plugin);
    bool (*hide)(const Plugin* plugin);
};
static_assert(sizeof(PluginGui) == 15 * sizeof(void*));

struct HostGui {
    // Ask get_resize_hints again. [thread-safe]
    void (*resize_hints_changed)(const Host* host);
    // True when the host resized its window to this; it need not call set_size. [thread-safe]
    bool (*request_resize)(const Host* host, uint32_t width, uint32_t height);
    // [thread-safe]
    bool (*request_show)(const Host* host);
    // [thread-safe]
    bool (*request_hide)(const Host* host);
    // The window was closed or lost; was_destroyed: the host must call destroy. [thread-safe]
    void (*closed)(const Host* host, bool was_destroyed);
};
static_assert(sizeof(HostGui) == 5 * sizeof(void*));

}  // namespace tarn::fw::clap
