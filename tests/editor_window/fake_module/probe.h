#pragma once
// What the fake editor plug-in records, read by the test host through the
// module's one extra export, "fake_editor_probe". Plain arrays only: the
// module and the host share no allocator assumptions.

#include <cstdint>

#include "framework/editor/editor_content.h"
#include "framework/editor/window_state.h"

namespace fake_editor {

inline constexpr int max_instances = 4;
inline constexpr int max_events = 256;

// The content of one plug-in instance; colour is its clear colour, 0xRRGGBB.
struct Record {
    tarn::fw::EditorWindowState* window = nullptr;  // the instance's record
    tarn::fw::EditorWindowHost* host = nullptr;     // while attached
    uint32_t colour = 0;
    int attaches = 0;
    int detaches = 0;
    int frames = 0;
    uint32_t frame_width = 0, frame_height = 0;      // of the last frame
    float scale = 0.0f;                              // at attach or the last set_scale
    int gl_major = 0;                                // of the context at attach
    int event_count = 0;
    tarn::fw::EditorEvent events[max_events];
};

struct Probe {
    int instances = 0;  // created so far (each gets the next Record)
    Record records[max_instances];
};

}  // namespace fake_editor

extern "C" fake_editor::Probe* fake_editor_probe();
