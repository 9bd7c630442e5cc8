// "clap.gui", "clap.timer-support" and "clap.posix-fd-support": the C tables,
// each entry finding the instance's ClapGui and forwarding.

#include <cstring>

#include "framework/clap/ext_gui_editor.h"
#include "framework/clap/instance.h"
#include "framework/clap/no_throw.h"

namespace tarn::fw::clap {
namespace {

ClapGui* gui_of(const Plugin* p) {
    ClapInstance* self = ClapInstance::from(p);
    return self != nullptr ? self->gui() : nullptr;
}

template <class F>
bool with_gui(const Plugin* p, F&& call) {
    ClapGui* gui = gui_of(p);
    return gui != nullptr && or_failed(false, [&] { return call(*gui); });
}

bool is_api_supported(const Plugin* p, const char* api, bool is_floating) {
    return gui_of(p) != nullptr && api != nullptr && std::strcmp(api, window_api_x11) == 0 && !is_floating;
}

bool get_preferred_api(const Plugin* p, const char** api, bool* is_floating) {
    if (gui_of(p) == nullptr || api == nullptr || is_floating == nullptr) return false;
    *api = window_api_x11;
    *is_floating = false;
    return true;
}

bool create(const Plugin* p, const char* api, bool is_floating) {
    return with_gui(p, [&](ClapGui& g) { return g.create(api, is_floating); });
}

void destroy(const Plugin* p) {
    with_gui(p, [](ClapGui& g) { g.destroy(); return true; });
}

bool set_scale(const Plugin* p, double scale) {
    return with_gui(p, [&](ClapGui& g) { return g.set_scale(scale); });
}

bool get_size(const Plugin* p, uint32_t* width, uint32_t* height) {
    return with_gui(p, [&](ClapGui& g) { return g.get_size(width, height); });
}

bool can_resize(const Plugin* p) { return gui_of(p) != nullptr; }

bool get_resize_hints(const Plugin* p, GuiResizeHints* hints) {
    if (gui_of(p) == nullptr || hints == nullptr) return false;
    *hints = {true, true, false, 0, 0};
    return true;
}

bool adjust_size(const Plugin* p, uint32_t* width, uint32_t* height) {
    return with_gui(p, [&](ClapGui& g) { return g.adjust_size(width, height); });
}

bool set_size(const Plugin* p, uint32_t width, uint32_t height) {
    return with_gui(p, [&](ClapGui& g) { return g.set_size(width, height); });
}

bool set_parent(const Plugin* p, const Window* window) {
    return with_gui(p, [&](ClapGui& g) { return g.set_parent(window); });
}

// Embedded windows only: the host owns the window and its title.
bool set_transient(const Plugin*, const Window*) { return false; }
void suggest_title(const Plugin*, const char*) {}

bool show(const Plugin* p) {
    return with_gui(p, [](ClapGui& g) { return g.set_visible(true); });
}

bool hide(const Plugin* p) {
    return with_gui(p, [](ClapGui& g) { return g.set_visible(false); });
}

constexpr PluginGui gui{&is_api_supported, &get_preferred_api, &create, &destroy, &set_scale,
                        &get_size, &can_resize, &get_resize_hints, &adjust_size, &set_size,
                        &set_parent, &set_transient, &suggest_title, &show, &hide};

void on_timer(const Plugin* p, Id timer_id) {
    with_gui(p, [&](ClapGui& g) { g.on_timer(timer_id); return true; });
}
constexpr PluginTimerSupport timer_support{&on_timer};

void on_fd(const Plugin* p, int fd, uint32_t flags) {
    with_gui(p, [&](ClapGui& g) { g.on_fd(fd, flags); return true; });
}
constexpr PluginPosixFdSupport posix_fd_support{&on_fd};

}  // namespace

bool is_editor_extension(const char* id) {
    return id != nullptr && (std::strcmp(id, ext_gui) == 0 || std::strcmp(id, ext_timer_support) == 0 ||
                             std::strcmp(id, ext_posix_fd_support) == 0);
}

const void* editor_extension(ClapInstance& instance, const char* id) {
    if (instance.gui() == nullptr) return nullptr;
    if (std::strcmp(id, ext_gui) == 0) return &gui;
    if (std::strcmp(id, ext_timer_support) == 0) return &timer_support;
    if (std::strcmp(id, ext_posix_fd_support) == 0) return &posix_fd_support;
    return nullptr;
}

}  // namespace tarn::fw::clap
