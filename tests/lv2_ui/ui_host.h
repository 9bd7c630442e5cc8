#pragma once
// The host's side of an LV2 UI: the features a host offers (each can be left
// out), what the UI writes to the ports and says through ui:touch, in order,
// the sizes it asks for through ui:resize, and the UI's idle and resize
// interfaces.

#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lv2/lv2_host.h"

namespace lv2_ui_test {

struct Offer {
    unsigned long parent = 0;  // 0: no ui:parent
    void* instance = nullptr;  // null: no instance-access
    bool touch = true;
    bool resize = true;
    float scale = 0.0f;        // > 0: a ui:scaleFactor option
};

struct PortCall {
    enum class Kind { grab, write, release } kind;
    uint32_t port;
    float value;  // for write
    uint32_t format = 0;
    bool operator==(const PortCall&) const = default;
};

class UiHost {
public:
    UiHost(const LV2UI_Descriptor* ui, const char* plugin_uri, Offer offer);
    ~UiHost();  // cleanup, if the test did not
    UiHost(const UiHost&) = delete;
    UiHost& operator=(const UiHost&) = delete;

    bool valid() const { return handle_ != nullptr; }
    unsigned long widget() const { return reinterpret_cast<uintptr_t>(widget_); }
    // The UI's idle() once; then idle calls 20 ms apart for ms milliseconds.
    int idle();
    void idle_for(int ms);
    void port_event(uint32_t port, float value);
    void port_event_raw(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    // Through the UI's ui:resize interface; its return value.
    int resize(int width, int height);
    void cleanup();

    std::vector<PortCall> calls;
    struct Size {
        int width, height;
        bool operator==(const Size&) const = default;
    };
    std::vector<Size> sizes;  // asked for through the host's ui:resize

private:
    const LV2UI_Descriptor* ui_;
    LV2UI_Handle handle_ = nullptr;
    LV2UI_Widget widget_ = nullptr;
    tarn::lv2_test::UridMap urids_;
    LV2UI_Touch touch_{};
    LV2UI_Resize resize_{};
    float scale_ = 0.0f;
    std::vector<LV2_Options_Option> options_;
    std::vector<LV2_Feature> features_;
    std::vector<const LV2_Feature*> feature_list_;
};

}  // namespace lv2_ui_test
