#pragma once
// A CLAP host for editor tests, on the independent CLAP headers: it loads a
// module, creates one plug-in per GuiHost, and lends it timers, a descriptor
// watch and clap.gui's host half, recording what the plug-in asks for.

#include <clap/entry.h>
#include <clap/ext/gui.h>
#include <clap/ext/timer-support.h>
#include <clap/host.h>
#include <clap/plugin-factory.h>
#include <clap/plugin.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace editor_test {

// "clap.posix-fd-support", which the independent headers lack, as the host
// declares it for itself.
struct PosixFdHost {
    bool (*register_fd)(const clap_host_t*, int fd, uint32_t flags);
    bool (*modify_fd)(const clap_host_t*, int fd, uint32_t flags);
    bool (*unregister_fd)(const clap_host_t*, int fd);
};
struct PosixFdPlugin {
    void (*on_fd)(const clap_plugin_t*, int fd, uint32_t flags);
};

// dlopen + clap_entry init; deinit + dlclose when closed or destroyed.
class ClapModule {
public:
    explicit ClapModule(const char* path);
    ~ClapModule() { close(); }
    ClapModule(const ClapModule&) = delete;
    ClapModule& operator=(const ClapModule&) = delete;
    bool loaded() const { return entry_ != nullptr; }
    const clap_plugin_factory_t* factory() const;
    void* symbol(const char* name) const;
    void close();

private:
    void* handle_ = nullptr;
    const clap_plugin_entry_t* entry_ = nullptr;
};

class GuiHost {
public:
    struct Offers {
        bool timers = true;
        bool fds = true;
    };
    GuiHost(const ClapModule& module, const char* plugin_id, Offers offers);
    GuiHost(const ClapModule& module, const char* plugin_id) : GuiHost(module, plugin_id, Offers{}) {}
    ~GuiHost();
    GuiHost(const GuiHost&) = delete;
    GuiHost& operator=(const GuiHost&) = delete;

    const clap_plugin_t* plugin() const { return plugin_; }
    // The plug-in's clap.gui, or null when it offers none.
    const clap_plugin_gui_t* gui() const { return gui_; }
    // One turn of the host's main loop: readable descriptors, then every timer.
    void tick();
    // Only the descriptors: what a host does between timer ticks.
    void poll_fds();

    std::map<clap_id, uint32_t> timers;          // id to period, while registered
    std::vector<int> fds;                        // watched descriptors
    std::vector<std::pair<uint32_t, uint32_t>> resize_requests;

private:
    clap_host_t host_{};
    clap_host_gui_t host_gui_{};
    clap_host_timer_support_t host_timers_{};
    PosixFdHost host_fds_{};
    Offers offers_;
    clap_id next_timer_ = 1;
    const clap_plugin_t* plugin_ = nullptr;
    const clap_plugin_gui_t* gui_ = nullptr;
};

// The x11 window a CLAP host hands to set_parent.
clap_window_t x11_window(unsigned long id);

}  // namespace editor_test
