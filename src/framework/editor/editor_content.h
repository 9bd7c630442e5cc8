#pragma once
// What the window layer (X11 + GLX in a host window, or a headless EGL
// surface in tools and tests) asks of whatever draws inside it. The window
// layer owns the GL context and makes it current around every call below;
// the content owns its toolkit context and GL objects.
//
// All calls: [main-thread] (the host's editor thread), never concurrently.

#include <cstdint>

namespace tarn::fw {

enum Modifier : uint32_t { kModShift = 1u, kModControl = 2u, kModAlt = 4u, kModSuper = 8u };

// One input event, in logical points (pixels divided by the scale).
struct EditorEvent {
    enum class Kind : uint8_t { Motion, ButtonDown, ButtonUp, Wheel, Enter, Leave, KeyDown, KeyUp, Text };
    Kind kind = Kind::Motion;
    float x = 0.0f, y = 0.0f;     // pointer position, for pointer events
    int button = 0;               // 0 left, 1 right, 2 middle
    float wheel_x = 0.0f, wheel_y = 0.0f;  // wheel steps, positive up / right
    uint32_t keysym = 0;          // X keysym, for KeyDown / KeyUp
    uint32_t codepoint = 0;       // Unicode scalar, for Text
    uint32_t modifiers = 0;       // Modifier bits held at the event
};

// What the content may ask of the window it lives in.
class EditorWindowHost {
public:
    virtual ~EditorWindowHost() = default;
    // While typing is true the editor's window holds the keyboard focus; the
    // first call with false after a true one hands it back to the host window.
    virtual void set_keyboard_focus(bool typing) = 0;
    // Whether the pointer shows a pointing hand (over a link) or the
    // default arrow. Called every frame; a window may ignore it.
    virtual void set_pointing_hand(bool hand) { (void)hand; }
};

class EditorContent {
public:
    virtual ~EditorContent() = default;
    // A window exists: create the toolkit context and GL objects for this
    // scale (pixels per logical point). False: nothing can be drawn.
    virtual bool attach(EditorWindowHost& host, float scale) = 0;
    // The scale changed: fonts are rasterised anew for it.
    virtual void set_scale(float scale) = 0;
    virtual void event(const EditorEvent& e) = 0;
    // Draws one whole frame into the current framebuffer of width x height
    // pixels (the logical size times the scale).
    virtual void frame(uint32_t width_px, uint32_t height_px) = 0;
    // The window goes: free the GL objects and the toolkit context.
    virtual void detach() = 0;
};

}  // namespace tarn::fw
