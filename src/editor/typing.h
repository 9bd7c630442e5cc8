#pragma once
// The per-frame typing flag: a control whose value field holds the keyboard
// sets it during the frame; draw_frame takes it once the layout is drawn.
// It lives in the state storage of the frame's root window under the key
// "tarn-typing". [main-thread], inside the editor's full-window panel.

namespace tarn::editor {

void set_typing();
// The flag's value this frame (false when unset); resets it for the next.
bool take_typing();

}  // namespace tarn::editor
