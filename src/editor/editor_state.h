#pragma once
// What the editor keeps per plug-in instance, across any number of windows:
// made when the instance is, released with it.

#include <mutex>

namespace tarn::fw {
class GestureSink;
}

namespace tarn::editor {

struct EditorState {
    // Held by open_window for its whole run and by draw_frame for a whole
    // frame. Never taken by the audio thread.
    std::mutex mutex;
    // Where parameter changes go (begin, set, end); stored by each
    // open_window, kept after the window closes. Null until a window opened.
    fw::GestureSink* gui_context = nullptr;
    // Whether a value field had the keyboard in the previous frame.
    bool was_typing = false;
};

}  // namespace tarn::editor
