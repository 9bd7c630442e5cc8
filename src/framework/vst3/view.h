#pragma once
// The editor's VST3 view (createView("editor")) for "X11EmbedWindowID": one
// reference-counted object with four interfaces (the view, its content
// scale, and the timer and descriptor handlers it lends the host's run loop).
// Frames and X events come through the IRunLoop the host's IPlugFrame
// answers; both handlers are unregistered before the window or view goes.
//
// Sizes are pixels: the window record's logical size times the content scale.
// Every call: [main-thread].

#include <atomic>
#include <cstdint>

#include "framework/editor/embedded_editor.h"
#include "framework/vst3/abi.h"

namespace tarn::fw::vst3 {

class Plugin;

class PlugView {
public:
    // A new view holding a reference to plugin, returned with one reference.
    static IPlugView* create(Plugin& plugin, PluginInstance& instance, EditorWindowState& window);

    static PlugView& of(void* itf);

    tresult query_interface(TuidPtr iid, void** obj);
    uint32_t add_ref();
    uint32_t release();
    // The timer and descriptor handlers' own count (never below 1).
    uint32_t add_handler_ref();
    uint32_t release_handler_ref();

    tresult is_platform_type_supported(FIDString type);
    tresult attached(void* parent, FIDString type);
    tresult removed();
    tresult on_key(bool down, char16_t key, int16_t key_code, int16_t modifiers);
    tresult get_size(ViewRect* size);
    tresult on_size(ViewRect* new_size);
    tresult set_frame(IPlugFrame* frame);
    tresult check_size_constraint(ViewRect* rect);
    tresult set_content_scale_factor(float factor);
    void on_timer();
    void on_fd_is_set(FileDescriptor fd);

private:
    struct Slot {
        const void* vtbl;
        PlugView* owner;
    };

    PlugView(Plugin& plugin, PluginInstance& instance, EditorWindowState& window);
    ~PlugView();
    void unregister_handlers();

    Slot view_;
    Slot scale_;
    Slot timer_;
    Slot events_;
    std::atomic<uint32_t> refs_{1};
    uint32_t handler_refs_ = 1;       // main thread
    Plugin& plugin_;                  // referenced while the view lives
    EmbeddedEditor editor_;
    IPlugFrame* frame_ = nullptr;     // the host's, referenced
    IRunLoop* run_loop_ = nullptr;    // referenced while attached
    bool timer_registered_ = false;
    bool fd_registered_ = false;
};

}  // namespace tarn::fw::vst3
