#pragma once
// The keyboard focus around typed values: while a value field is open the
// editor's window holds the keyboard; on the first frame after it closes the
// keyboard goes back to the host window, once.

namespace tarn::fw {
class EditorWindowHost;
}

namespace tarn::editor {

// One frame's step, given this frame's typing flag and whether the last frame
// typed; returns the new "was typing". Nothing reaches the window on a frame
// without typing after one without typing. A null window: nothing happens.
// [main-thread]
bool update_focus(fw::EditorWindowHost* window, bool typing, bool was_typing);

}  // namespace tarn::editor
