#include "framework/clap/ext_gui_editor.h"

#include <cstring>
#include <string>

#include "framework/clap/instance.h"
#include "framework/log.h"

namespace tarn::fw::clap {
namespace {

// Frames at about 60 per second; hosts may stretch the period.
constexpr uint32_t frame_period_ms = 16;

template <class T>
const T* host_extension(const Host* host, const char* id) {
    if (host == nullptr || host->get_extension == nullptr) return nullptr;
    return static_cast<const T*>(host->get_extension(host, id));
}

}  // namespace

ClapGui::ClapGui(ClapInstance& instance, EditorWindowState& window)
    : instance_(instance), window_(window) {}

ClapGui::~ClapGui() { destroy(); }

bool ClapGui::create(const char* api, bool is_floating) {
    if (api == nullptr || std::strcmp(api, window_api_x11) != 0 || is_floating) return false;
    if (editor_) {
        instance_.check().on_main_thread("gui create while a gui exists");
        return false;
    }
    const Host* host = instance_.host();
    timers_ = host_extension<HostTimerSupport>(host, ext_timer_support);
    if (timers_ == nullptr || timers_->register_timer == nullptr || timers_->unregister_timer == nullptr ||
        !timers_->register_timer(host, frame_period_ms, &timer_)) {
        log::error("CLAP gui: the host offers no timer to draw the editor's frames; no editor");
        timers_ = nullptr;
        timer_ = invalid_id;
        return false;
    }
    fds_ = host_extension<HostPosixFdSupport>(host, ext_posix_fd_support);
    if (fds_ != nullptr && (fds_->register_fd == nullptr || fds_->unregister_fd == nullptr)) fds_ = nullptr;
    host_gui_ = host_extension<HostGui>(host, ext_gui);
    editor_.emplace(instance_.instance(), window_);
    size_reported_ = false;
    return true;
}

void ClapGui::destroy() {
    if (!editor_) return;
    unwatch_fd();
    if (timers_ != nullptr && timer_ != invalid_id) timers_->unregister_timer(instance_.host(), timer_);
    timer_ = invalid_id;
    editor_.reset();
}

bool ClapGui::set_scale(double scale) {
    if (!editor_) return false;
    const PixelSize before = editor_->size();
    if (!editor_->set_scale(scale)) return false;
    if (size_reported_ && editor_->size() != before) request_resize();
    return true;
}

bool ClapGui::get_size(uint32_t* width, uint32_t* height) {
    if (!editor_ || width == nullptr || height == nullptr) return false;
    const PixelSize px = editor_->size();
    *width = px.width;
    *height = px.height;
    size_reported_ = true;
    return true;
}

bool ClapGui::adjust_size(uint32_t* width, uint32_t* height) const {
    if (!editor_ || width == nullptr || height == nullptr) return false;
    const PixelSize px = editor_->adjust({*width, *height});
    *width = px.width;
    *height = px.height;
    return true;
}

bool ClapGui::set_size(uint32_t width, uint32_t height) {
    if (!editor_) return false;
    editor_->set_size({width, height});
    // A size under the minimum is raised to it: the host must follow.
    if (editor_->size() != PixelSize{width, height}) request_resize();
    return true;
}

bool ClapGui::set_parent(const Window* window) {
    if (!editor_ || window == nullptr || window->api == nullptr ||
        std::strcmp(window->api, window_api_x11) != 0 || window->x11 == 0)
        return false;
    unwatch_fd();
    std::string error;
    if (!editor_->open(window->x11, &error)) {
        log::error("CLAP gui: no editor window: " + error);
        return false;
    }
    watch_fd();
    return true;
}

bool ClapGui::set_visible(bool visible) {
    if (!editor_) return false;
    editor_->set_visible(visible);
    return true;
}

void ClapGui::on_timer(Id timer_id) {
    if (editor_ && timer_id == timer_) editor_->on_timer();
}

void ClapGui::on_fd(int fd, uint32_t flags) {
    (void)flags;
    if (editor_ && fd == fd_ && fd >= 0) editor_->on_fd();
}

void ClapGui::watch_fd() {
    const int fd = editor_->fd();
    if (fds_ != nullptr && fd >= 0 && fds_->register_fd(instance_.host(), fd, posix_fd_read | posix_fd_error))
        fd_ = fd;
}

void ClapGui::unwatch_fd() {
    if (fd_ >= 0) fds_->unregister_fd(instance_.host(), fd_);
    fd_ = -1;
}

void ClapGui::request_resize() {
    if (host_gui_ == nullptr || host_gui_->request_resize == nullptr) return;
    const PixelSize px = editor_->size();
    host_gui_->request_resize(instance_.host(), px.width, px.height);
}

}  // namespace tarn::fw::clap
