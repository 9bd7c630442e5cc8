#pragma once

#include <atomic>

namespace tarn::fw {

// The editor window record: shared by the parameter set's owner, the GUI framework and
// the processor. Not part of the saved state.
struct EditorWindowState {
    double width = 0.0;             // logical window width, points; the plug-in sets it
    double height = 0.0;            // logical window height, points
    float scale = 1.0f;             // scale factor handed to the GUI framework
    std::atomic<bool> open{false};  // set by the GUI framework while a window exists;
                                    // read by the audio thread once per block
    double min_width = 0.0;         // smallest logical size the plug-in's layout fits,
    double min_height = 0.0;        // points; set by the plug-in (0: any size)
};

} // namespace tarn::fw
