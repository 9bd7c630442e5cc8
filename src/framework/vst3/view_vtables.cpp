#include "framework/vst3/view_vtables.h"

#include "framework/vst3/view.h"

namespace tarn::fw::vst3 {
namespace {

PlugView& of(void* self) { return PlugView::of(self); }

tresult query_interface(void* s, TuidPtr iid, void** obj) { return of(s).query_interface(iid, obj); }
uint32_t add_ref(void* s) { return of(s).add_ref(); }
uint32_t release(void* s) { return of(s).release(); }
constexpr FUnknownVtbl unknown{query_interface, add_ref, release};

}  // namespace

const IPlugViewVtbl view_vtbl{
    unknown,
    [](void* s, FIDString type) { return of(s).is_platform_type_supported(type); },
    [](void* s, void* parent, FIDString type) { return of(s).attached(parent, type); },
    [](void* s) { return of(s).removed(); },
    [](void*, float) { return kResultFalse; },  // the wheel comes through X
    [](void* s, char16_t key, int16_t code, int16_t mods) { return of(s).on_key(true, key, code, mods); },
    [](void* s, char16_t key, int16_t code, int16_t mods) { return of(s).on_key(false, key, code, mods); },
    [](void* s, ViewRect* size) { return of(s).get_size(size); },
    [](void* s, ViewRect* size) { return of(s).on_size(size); },
    [](void*, TBool) { return kResultOk; },
    [](void* s, IPlugFrame* frame) { return of(s).set_frame(frame); },
    [](void*) { return kResultTrue; },
    [](void* s, ViewRect* rect) { return of(s).check_size_constraint(rect); },
};

const IPlugViewContentScaleSupportVtbl view_scale_vtbl{
    unknown, [](void* s, float factor) { return of(s).set_content_scale_factor(factor); }};

// The handlers lent to the run loop count the host's references apart from
// the view's: a host holds them while registered, and that must not keep the
// view alive (the view unregisters them before it goes).
namespace {
uint32_t handler_add_ref(void* s) { return of(s).add_handler_ref(); }
uint32_t handler_release(void* s) { return of(s).release_handler_ref(); }
constexpr FUnknownVtbl handler_unknown{query_interface, handler_add_ref, handler_release};
}  // namespace

const ITimerHandlerVtbl view_timer_vtbl{handler_unknown, [](void* s) { of(s).on_timer(); }};
const IEventHandlerVtbl view_events_vtbl{handler_unknown, [](void* s, FileDescriptor fd) { of(s).on_fd_is_set(fd); }};

}  // namespace tarn::fw::vst3
