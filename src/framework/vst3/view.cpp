#include "framework/vst3/view.h"

#include <cstring>
#include <string>

#include "framework/log.h"
#include "framework/vst3/plugin.h"
#include "framework/vst3/view_keys.h"
#include "framework/vst3/view_vtables.h"

namespace tarn::fw::vst3 {
namespace {

// Frames at about 60 per second.
constexpr TimerInterval frame_period_ms = 16;

PixelSize size_of(const ViewRect& r) {
    const auto extent = [](int32_t from, int32_t to) { return to > from ? static_cast<uint32_t>(to - from) : 0u; };
    return {extent(r.left, r.right), extent(r.top, r.bottom)};
}

void set_extent(ViewRect* r, PixelSize px) {
    r->right = r->left + static_cast<int32_t>(px.width);
    r->bottom = r->top + static_cast<int32_t>(px.height);
}

}  // namespace

IPlugView* PlugView::create(Plugin& plugin, PluginInstance& instance, EditorWindowState& window) {
    auto* view = new PlugView(plugin, instance, window);
    return reinterpret_cast<IPlugView*>(&view->view_);
}

PlugView::PlugView(Plugin& plugin, PluginInstance& instance, EditorWindowState& window)
    : view_{&view_vtbl, this},
      scale_{&view_scale_vtbl, this},
      timer_{&view_timer_vtbl, this},
      events_{&view_events_vtbl, this},
      plugin_(plugin),
      editor_(instance, window) {
    plugin_.add_ref();
}

PlugView::~PlugView() {
    removed();
    set_frame(nullptr);
    plugin_.release();
}

PlugView& PlugView::of(void* itf) { return *static_cast<Slot*>(itf)->owner; }

tresult PlugView::query_interface(TuidPtr iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    void* found = nullptr;
    if (FUnknown::iid.matches(iid) || IPlugView::iid.matches(iid)) found = &view_;
    else if (IPlugViewContentScaleSupport::iid.matches(iid)) found = &scale_;
    *obj = found;
    if (found == nullptr) return kNoInterface;
    add_ref();
    return kResultOk;
}

uint32_t PlugView::add_ref() { return refs_.fetch_add(1) + 1; }
uint32_t PlugView::add_handler_ref() { return ++handler_refs_; }
uint32_t PlugView::release_handler_ref() { return handler_refs_ > 1 ? --handler_refs_ : 1; }

uint32_t PlugView::release() {
    const uint32_t now = refs_.fetch_sub(1) - 1;
    if (now == 0) delete this;
    return now;
}

tresult PlugView::is_platform_type_supported(FIDString type) {
    return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

tresult PlugView::attached(void* parent, FIDString type) {
    if (parent == nullptr || is_platform_type_supported(type) != kResultTrue || editor_.is_open())
        return kResultFalse;
    void* loop = nullptr;
    if (frame_ == nullptr || unknown_of(frame_).query_interface(frame_, IRunLoop::iid.bytes, &loop) != kResultOk ||
        loop == nullptr) {
        log::error("VST3 view: the host's frame offers no run loop to draw the editor's frames; no editor");
        return kResultFalse;
    }
    run_loop_ = static_cast<IRunLoop*>(loop);
    std::string error;
    if (!editor_.open(reinterpret_cast<uintptr_t>(parent), &error)) {
        log::error("VST3 view: no editor window: " + error);
        removed();
        return kResultFalse;
    }
    auto* timer = reinterpret_cast<ITimerHandler*>(&timer_);
    timer_registered_ = run_loop_->vtbl->register_timer(run_loop_, timer, frame_period_ms) == kResultOk;
    if (!timer_registered_) {
        log::error("VST3 view: the host's run loop refused a frame timer; no editor");
        removed();
        return kResultFalse;
    }
    auto* events = reinterpret_cast<IEventHandler*>(&events_);
    fd_registered_ = run_loop_->vtbl->register_event_handler(run_loop_, events, editor_.fd()) == kResultOk;
    return kResultOk;
}

tresult PlugView::removed() {
    unregister_handlers();
    editor_.close();
    if (run_loop_ != nullptr) unknown_of(run_loop_).release(run_loop_);
    run_loop_ = nullptr;
    return kResultOk;
}

void PlugView::unregister_handlers() {
    if (timer_registered_)
        run_loop_->vtbl->unregister_timer(run_loop_, reinterpret_cast<ITimerHandler*>(&timer_));
    if (fd_registered_)
        run_loop_->vtbl->unregister_event_handler(run_loop_, reinterpret_cast<IEventHandler*>(&events_));
    timer_registered_ = fd_registered_ = false;
}

tresult PlugView::on_key(bool down, char16_t key, int16_t key_code, int16_t modifiers) {
    EditorEvent events[2];
    const int n = events_of_host_key(down, key, key_code, modifiers, events);
    bool taken = false;
    for (int i = 0; i < n; ++i) taken = editor_.key(events[i]);
    // Only while the content holds the keyboard: otherwise the host keeps its shortcuts.
    return taken ? kResultTrue : kResultFalse;
}

tresult PlugView::get_size(ViewRect* size) {
    if (size == nullptr) return kInvalidArgument;
    const PixelSize px = editor_.size();
    *size = {0, 0, static_cast<int32_t>(px.width), static_cast<int32_t>(px.height)};
    return kResultOk;
}

tresult PlugView::on_size(ViewRect* new_size) {
    if (new_size == nullptr) return kInvalidArgument;
    editor_.set_size(size_of(*new_size));
    return kResultOk;
}

tresult PlugView::set_frame(IPlugFrame* frame) {
    if (frame == frame_) return kResultOk;
    if (frame != nullptr) unknown_of(frame).add_ref(frame);
    if (frame_ != nullptr) unknown_of(frame_).release(frame_);
    frame_ = frame;
    return kResultOk;
}

tresult PlugView::check_size_constraint(ViewRect* rect) {
    if (rect == nullptr) return kInvalidArgument;
    set_extent(rect, editor_.adjust(size_of(*rect)));
    return kResultTrue;
}

tresult PlugView::set_content_scale_factor(float factor) {
    const PixelSize before = editor_.size();
    if (!editor_.set_scale(factor)) return kResultFalse;
    ViewRect rect{0, 0, 0, 0};
    set_extent(&rect, editor_.size());
    if (editor_.is_open() && frame_ != nullptr && editor_.size() != before)
        frame_->vtbl->resize_view(frame_, reinterpret_cast<IPlugView*>(&view_), &rect);
    return kResultTrue;
}

void PlugView::on_timer() { editor_.on_timer(); }

void PlugView::on_fd_is_set(FileDescriptor fd) {
    if (fd == editor_.fd()) editor_.on_fd();
}

}  // namespace tarn::fw::vst3
