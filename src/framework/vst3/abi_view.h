#pragma once
// The VST3 binary interface: the editor view and the host's frame around it,
// and the run loop a Linux host lends for timers and file descriptors (Linux
// has no process-wide event loop a plug-in could use).

#include "framework/vst3/abi_base.h"

namespace tarn::fw::vst3 {

// Platform type names for IPlugView::attached.
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";
inline constexpr const char* kPlatformTypeNSView = "NSView";
inline constexpr const char* kPlatformTypeHWND = "HWND";

struct ViewRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
static_assert(sizeof(ViewRect) == 16);

struct IPlugFrame;

// [main-thread]
struct IPlugViewVtbl {
    FUnknownVtbl unknown;
    tresult (*is_platform_type_supported)(void* self, FIDString type);
    tresult (*attached)(void* self, void* parent, FIDString type);
    tresult (*removed)(void* self);
    tresult (*on_wheel)(void* self, float distance);
    tresult (*on_key_down)(void* self, char16_t key, int16_t key_code, int16_t modifiers);
    tresult (*on_key_up)(void* self, char16_t key, int16_t key_code, int16_t modifiers);
    tresult (*get_size)(void* self, ViewRect* size);
    tresult (*on_size)(void* self, ViewRect* new_size);
    tresult (*on_focus)(void* self, TBool state);
    tresult (*set_frame)(void* self, IPlugFrame* frame);
    tresult (*can_resize)(void* self);
    tresult (*check_size_constraint)(void* self, ViewRect* rect);
};
struct IPlugView {
    const IPlugViewVtbl* vtbl;
    static constexpr Uid iid = Uid::of(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
};
static_assert(sizeof(IPlugViewVtbl) == 15 * sizeof(void*));

// The host's side of an embedded view. [main-thread]
struct IPlugFrameVtbl {
    FUnknownVtbl unknown;
    tresult (*resize_view)(void* self, IPlugView* view, ViewRect* new_size);
};
struct IPlugFrame {
    const IPlugFrameVtbl* vtbl;
    static constexpr Uid iid = Uid::of(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
};
static_assert(sizeof(IPlugFrameVtbl) == 4 * sizeof(void*));

// The host's display scale for the view's content. [main-thread]
struct IPlugViewContentScaleSupportVtbl {
    FUnknownVtbl unknown;
    tresult (*set_content_scale_factor)(void* self, float factor);
};
struct IPlugViewContentScaleSupport {
    const IPlugViewContentScaleSupportVtbl* vtbl;
    static constexpr Uid iid = Uid::of(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
};
static_assert(sizeof(IPlugViewContentScaleSupportVtbl) == 4 * sizeof(void*));

// Modifier bits of on_key_down / on_key_up. "Command" is Control off macOS.
inline constexpr int16_t kShiftKey = 1 << 0;
inline constexpr int16_t kAlternateKey = 1 << 1;
inline constexpr int16_t kCommandKey = 1 << 2;
inline constexpr int16_t kControlKey = 1 << 3;

// Virtual key codes of on_key_down / on_key_up (key_code), the ones an
// editor's text field needs; 0 means the key is in the character argument.
enum VirtualKey : int16_t {
    KEY_BACK = 1, KEY_TAB, KEY_CLEAR, KEY_RETURN, KEY_PAUSE, KEY_ESCAPE, KEY_SPACE, KEY_NEXT,
    KEY_END, KEY_HOME, KEY_LEFT, KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_PAGEUP, KEY_PAGEDOWN,
    KEY_SELECT, KEY_PRINT, KEY_ENTER, KEY_SNAPSHOT, KEY_INSERT, KEY_DELETE, KEY_HELP,
    KEY_NUMPAD0, KEY_NUMPAD9 = KEY_NUMPAD0 + 9, KEY_MULTIPLY, KEY_ADD, KEY_SEPARATOR, KEY_SUBTRACT,
    KEY_DECIMAL, KEY_DIVIDE,
};

// ---------------------------------------------------------------------------
// Linux run loop, queried from the host frame or the factory's host context.
using FileDescriptor = int;
using TimerInterval = uint64_t;  // in milliseconds

// Implemented by the plug-in; called on the host's main thread.
struct IEventHandlerVtbl {
    FUnknownVtbl unknown;
    void (*on_fd_is_set)(void* self, FileDescriptor fd);
};
struct IEventHandler {
    const IEventHandlerVtbl* vtbl;
    static constexpr Uid iid = Uid::of(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
};
static_assert(sizeof(IEventHandlerVtbl) == 4 * sizeof(void*));

struct ITimerHandlerVtbl {
    FUnknownVtbl unknown;
    void (*on_timer)(void* self);
};
struct ITimerHandler {
    const ITimerHandlerVtbl* vtbl;
    static constexpr Uid iid = Uid::of(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
};
static_assert(sizeof(ITimerHandlerVtbl) == 4 * sizeof(void*));

// Implemented by the host.
struct IRunLoopVtbl {
    FUnknownVtbl unknown;
    tresult (*register_event_handler)(void* self, IEventHandler* handler, FileDescriptor fd);
    tresult (*unregister_event_handler)(void* self, IEventHandler* handler);
    tresult (*register_timer)(void* self, ITimerHandler* handler, TimerInterval milliseconds);
    tresult (*unregister_timer)(void* self, ITimerHandler* handler);
};
struct IRunLoop {
    const IRunLoopVtbl* vtbl;
    static constexpr Uid iid = Uid::of(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
};
static_assert(sizeof(IRunLoopVtbl) == 7 * sizeof(void*));

}  // namespace tarn::fw::vst3
