#pragma once
// One LV2 UI: the plug-in's editor in a child of the host's X window (the
// same window layer the CLAP and VST3 layers use), framed by the host's idle
// calls, its gestures written to the control ports.
//
// With instance access (and no other UI open on that instance) the editor
// runs on the plug-in instance itself: the same parameters, the meter feed,
// and the window record's open flag that makes the processor meter. Without
// it the UI keeps a plug-in object of its own that never processes: its
// parameters follow the host's port events, and its meters stay at rest.
//
// Every call: [main-thread] (the host's UI thread).

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <chrono>
#include <memory>
#include <string>

#include "framework/editor/embedded_editor.h"
#include "framework/lv2/ui_gestures.h"

namespace tarn::fw {
struct PluginDescription;
}

namespace tarn::fw::lv2 {

class Lv2Ui {
public:
    // A UI with its window open in the host's ui:parent; null with a reason
    // when the host gave no parent, the plug-in URI is not one of ours, or
    // no window could be made.
    static std::unique_ptr<Lv2Ui> create(const PluginDescription& description, const char* plugin_uri,
                                         LV2UI_Write_Function write, LV2UI_Controller controller,
                                         const LV2_Feature* const* features, std::string* error);
    ~Lv2Ui();  // closes the window, then lets go of the plug-in
    Lv2Ui(const Lv2Ui&) = delete;
    Lv2Ui& operator=(const Lv2Ui&) = delete;

    // The editor's X window, the UI's widget.
    unsigned long window_id() const { return editor_.window_id(); }
    // Whether the editor runs on the plug-in instance (and so has meters).
    bool shares_instance() const { return own_ == nullptr; }

    // ui:idleInterface: handles waiting X events, and draws a frame when the
    // last is a frame period old. A size the host gave the window directly
    // is followed. 0: the UI stays.
    int idle();
    // A control port's value (format 0); other ports and formats are ignored.
    void port_event(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    // ui:resize from the host: the window takes the nearest size it can
    // have, and tells the host when that is not the one asked for. 0: done.
    int resize(int width, int height);

private:
    Lv2Ui(PluginInstance& shared, std::unique_ptr<PluginInstance> own, LV2UI_Write_Function write,
          LV2UI_Controller controller, const LV2UI_Resize* host_resize, const LV2UI_Touch* touch);
    void tell_host_size();

    std::unique_ptr<PluginInstance> own_;  // null while sharing the host's instance
    PluginInstance& plugin_;               // *own_ or the host's instance
    UiGestures gestures_;
    EmbeddedEditor editor_;
    const LV2UI_Resize* host_resize_;      // may be null
    std::chrono::steady_clock::time_point last_frame_{};
};

}  // namespace tarn::fw::lv2
