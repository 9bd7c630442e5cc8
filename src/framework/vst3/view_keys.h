#pragma once
// Keys a VST3 host forwards to the view (on_key_down / on_key_up) as the
// editor's content sees keys from X: a keysym with our modifier bits, and a
// Text event for a typed character.

#include <cstdint>

#include "framework/editor/editor_content.h"

namespace tarn::fw::vst3 {

// Up to two events (KeyDown or KeyUp, then Text for a typed character on a
// key press without Control or Alt); returns how many were written, 0 for a
// key that names nothing.
int events_of_host_key(bool down, char16_t key, int16_t key_code, int16_t modifiers,
                       EditorEvent out[2]);

}  // namespace tarn::fw::vst3
