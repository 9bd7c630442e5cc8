#pragma once
// One CLAP instance's editor: "clap.gui" for the "x11" api, embedded only,
// framed by the host's timers and woken by its descriptor watch.
//
// Sizes are pixels: the window record's logical size times the scale the
// host set. Every call: [main-thread].

#include <cstdint>
#include <optional>

#include "framework/clap/abi/base.h"
#include "framework/clap/abi/ext/gui.h"
#include "framework/clap/abi/ext/posix_fd_support.h"
#include "framework/clap/abi/ext/timer_support.h"
#include "framework/editor/embedded_editor.h"

namespace tarn::fw::clap {

class ClapInstance;

// The extensions this object answers for: gui, timer-support, posix-fd-support.
bool is_editor_extension(const char* id);
// The table for id, or null when this instance offers no editor (no window
// record, or no display and GLX in this process).
const void* editor_extension(ClapInstance& instance, const char* id);

class ClapGui {
public:
    ClapGui(ClapInstance& instance, EditorWindowState& window);
    ~ClapGui();  // as destroy()
    ClapGui(const ClapGui&) = delete;
    ClapGui& operator=(const ClapGui&) = delete;

    bool create(const char* api, bool is_floating);
    void destroy();
    bool set_scale(double scale);
    bool get_size(uint32_t* width, uint32_t* height);
    bool adjust_size(uint32_t* width, uint32_t* height) const;
    bool set_size(uint32_t width, uint32_t height);
    bool set_parent(const Window* window);
    bool set_visible(bool visible);

    void on_timer(Id timer_id);
    void on_fd(int fd, uint32_t flags);

private:
    void watch_fd();
    void unwatch_fd();
    void request_resize();

    ClapInstance& instance_;
    EditorWindowState& window_;
    std::optional<EmbeddedEditor> editor_;  // between create and destroy
    const HostTimerSupport* timers_ = nullptr;
    const HostPosixFdSupport* fds_ = nullptr;  // may stay null
    const HostGui* host_gui_ = nullptr;        // may stay null
    Id timer_ = invalid_id;
    int fd_ = -1;                // watched by the host while >= 0
    bool size_reported_ = false; // the host asked get_size since create
};

}  // namespace tarn::fw::clap
