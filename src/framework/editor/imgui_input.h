#pragma once
// Window events into Dear ImGui 1.86's input state (io.MousePos,
// io.MouseDown, io.KeysDown and the rest; 1.86 has no event queue).
// [main-thread], with the editor's toolkit context current.

#include <cstdint>

#include "framework/editor/editor_content.h"

struct ImGuiIO;

namespace tarn::fw {

// Buttons and keys let go before any frame saw them held: their release
// waits for the end of the next frame, so that a quick click still counts.
struct PendingReleases {
    uint32_t buttons = 0;  // bit i: mouse button i
    uint32_t keys = 0;     // bit k: ImGuiKey k
    uint32_t pressed_buttons = 0;  // pressed since the last frame
    uint32_t pressed_keys = 0;
};

// Points io.KeyMap at the slots feed_event uses.
void map_keys(ImGuiIO& io);
// The ImGuiKey an X keysym stands for, or -1.
int imgui_key_of(uint32_t keysym);
void feed_event(ImGuiIO& io, const EditorEvent& e, PendingReleases& pending);
// After a frame: the deferred releases happen now.
void apply_releases(ImGuiIO& io, PendingReleases& pending);

}  // namespace tarn::fw
