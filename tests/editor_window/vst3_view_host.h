#pragma once
// The host's frame around a VST3 view, on dpf-source's travesty declarations:
// an IPlugFrame that records resize requests and answers for a Linux
// IRunLoop (unless told not to), whose timers and descriptor handlers a
// test drives by hand. Registered handlers are referenced while registered.

#include <travesty/view.h>

#include <utility>
#include <vector>

namespace editor_test {

class HostFrame {
public:
    explicit HostFrame(bool offer_run_loop = true);
    HostFrame(const HostFrame&) = delete;
    HostFrame& operator=(const HostFrame&) = delete;

    v3_plugin_frame** ptr() { return reinterpret_cast<v3_plugin_frame**>(&frame_); }
    void* run_loop() { return &loop_; }
    // One turn of the host's loop: readable descriptors, then every timer.
    void tick();

    int refs = 1;  // the test's own
    bool offer_run_loop;
    std::vector<v3_timer_handler**> timers;
    std::vector<std::pair<v3_event_handler**, int>> handlers;
    std::vector<v3_view_rect> resizes;

    struct Face {
        const void* vtbl;
        HostFrame* owner;
    };

private:
    Face frame_;
    Face loop_;
};

}  // namespace editor_test
