#include "clap_gui_host.h"

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <cstring>

namespace editor_test {
namespace {

GuiHost& self(const clap_host_t* h) { return *static_cast<GuiHost*>(h->host_data); }

}  // namespace

ClapModule::ClapModule(const char* path) {
    handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) return;
    const auto* entry = static_cast<const clap_plugin_entry_t*>(dlsym(handle_, "clap_entry"));
    if (entry != nullptr && entry->init(path)) entry_ = entry;
}

const clap_plugin_factory_t* ClapModule::factory() const {
    return static_cast<const clap_plugin_factory_t*>(entry_->get_factory(CLAP_PLUGIN_FACTORY_ID));
}

void* ClapModule::symbol(const char* name) const { return dlsym(handle_, name); }

void ClapModule::close() {
    if (entry_ != nullptr) entry_->deinit();
    entry_ = nullptr;
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = nullptr;
}

GuiHost::GuiHost(const ClapModule& module, const char* plugin_id, Offers offers) : offers_(offers) {
    host_.clap_version = CLAP_VERSION;
    host_.host_data = this;
    host_.name = "editor test host";
    host_.vendor = "tests";
    host_.url = "";
    host_.version = "1";
    host_.get_extension = [](const clap_host_t* h, const char* id) -> const void* {
        GuiHost& me = self(h);
        if (std::strcmp(id, CLAP_EXT_GUI) == 0) return &me.host_gui_;
        if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0 && me.offers_.timers) return &me.host_timers_;
        if (std::strcmp(id, "clap.posix-fd-support") == 0 && me.offers_.fds) return &me.host_fds_;
        return nullptr;
    };
    host_.request_restart = [](const clap_host_t*) {};
    host_.request_process = [](const clap_host_t*) {};
    host_.request_callback = [](const clap_host_t*) {};
    host_gui_.resize_hints_changed = [](const clap_host_t*) {};
    host_gui_.request_resize = [](const clap_host_t* h, uint32_t w, uint32_t ht) {
        self(h).resize_requests.emplace_back(w, ht);
        return true;
    };
    host_gui_.request_show = [](const clap_host_t*) { return true; };
    host_gui_.request_hide = [](const clap_host_t*) { return true; };
    host_gui_.closed = [](const clap_host_t*, bool) {};
    host_timers_.register_timer = [](const clap_host_t* h, uint32_t period, clap_id* id) {
        GuiHost& me = self(h);
        *id = me.next_timer_++;
        me.timers[*id] = period;
        return true;
    };
    host_timers_.unregister_timer = [](const clap_host_t* h, clap_id id) {
        return self(h).timers.erase(id) == 1;
    };
    host_fds_.register_fd = [](const clap_host_t* h, int fd, uint32_t) {
        self(h).fds.push_back(fd);
        return true;
    };
    host_fds_.modify_fd = [](const clap_host_t*, int, uint32_t) { return true; };
    host_fds_.unregister_fd = [](const clap_host_t* h, int fd) {
        auto& watched = self(h).fds;
        const auto it = std::find(watched.begin(), watched.end(), fd);
        if (it == watched.end()) return false;
        watched.erase(it);
        return true;
    };
    plugin_ = module.factory()->create_plugin(module.factory(), &host_, plugin_id);
    if (plugin_ == nullptr || !plugin_->init(plugin_)) return;
    gui_ = static_cast<const clap_plugin_gui_t*>(plugin_->get_extension(plugin_, CLAP_EXT_GUI));
}

GuiHost::~GuiHost() {
    if (plugin_ != nullptr) plugin_->destroy(plugin_);
}

void GuiHost::tick() {
    poll_fds();
    const auto* timer_ext =
        static_cast<const clap_plugin_timer_support_t*>(plugin_->get_extension(plugin_, CLAP_EXT_TIMER_SUPPORT));
    for (const auto& [id, period] : std::map<clap_id, uint32_t>(timers)) timer_ext->on_timer(plugin_, id);
}

void GuiHost::poll_fds() {
    const auto* fd_ext = static_cast<const PosixFdPlugin*>(plugin_->get_extension(plugin_, "clap.posix-fd-support"));
    for (const int fd : std::vector<int>(fds)) {
        pollfd p{fd, POLLIN, 0};
        if (fd_ext != nullptr && poll(&p, 1, 0) > 0) fd_ext->on_fd(plugin_, fd, 1);
    }
}

clap_window_t x11_window(unsigned long id) {
    clap_window_t w{};
    w.api = CLAP_WINDOW_API_X11;
    w.x11 = id;
    return w;
}

}  // namespace editor_test
