#pragma once
// X input events as the content sees them: positions in logical points,
// buttons numbered 0 left, 1 right, 2 middle, the wheel in steps, and typed
// characters as Unicode scalars beside the key that made them.

#include <X11/Xlib.h>

#include <cstdint>

#include "framework/editor/editor_content.h"

namespace tarn::fw {

// Our Modifier bits of an X event's state field.
uint32_t modifiers_of_x_state(unsigned int state);

// The Unicode scalar a keysym types, or 0 for keys that type nothing.
uint32_t codepoint_of_keysym(unsigned long keysym);

// Up to two events for one X event (a key press gives KeyDown and, when it
// types a character without Control or Alt, Text); returns how many were
// written. scale: pixels per logical point (> 0). [main-thread]
int translate_x_event(XEvent& event, float scale, EditorEvent out[2]);

}  // namespace tarn::fw
