#include "framework/editor/x11_events.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace tarn::fw {
namespace {

EditorEvent pointer(EditorEvent::Kind kind, int x, int y, unsigned int state, float scale) {
    EditorEvent e;
    e.kind = kind;
    e.x = static_cast<float>(x) / scale;
    e.y = static_cast<float>(y) / scale;
    e.modifiers = modifiers_of_x_state(state);
    return e;
}

// X buttons 1 to 3 are left, middle and right; 4 to 7 are wheel steps.
int button(const XButtonEvent& b, bool down, float scale, EditorEvent out[2]) {
    EditorEvent e = pointer(down ? EditorEvent::Kind::ButtonDown : EditorEvent::Kind::ButtonUp,
                            b.x, b.y, b.state, scale);
    switch (b.button) {
        case Button1: e.button = 0; break;
        case Button2: e.button = 2; break;
        case Button3: e.button = 1; break;
        case Button4: case Button5: case 6: case 7:
            if (!down) return 0;  // one step per press, nothing on release
            e.kind = EditorEvent::Kind::Wheel;
            e.wheel_y = b.button == Button4 ? 1.0f : b.button == Button5 ? -1.0f : 0.0f;
            e.wheel_x = b.button == 6 ? -1.0f : b.button == 7 ? 1.0f : 0.0f;
            break;
        default: return 0;
    }
    out[0] = e;
    return 1;
}

int key(XKeyEvent& k, bool down, EditorEvent out[2]) {
    KeySym keysym = NoSymbol;
    char text[8];
    XLookupString(&k, text, sizeof text, &keysym, nullptr);
    if (keysym == NoSymbol) return 0;
    EditorEvent e;
    e.kind = down ? EditorEvent::Kind::KeyDown : EditorEvent::Kind::KeyUp;
    e.keysym = static_cast<uint32_t>(keysym);
    e.modifiers = modifiers_of_x_state(k.state);
    out[0] = e;
    const uint32_t cp = codepoint_of_keysym(keysym);
    if (!down || cp == 0 || (e.modifiers & (kModControl | kModAlt)) != 0) return 1;
    out[1] = EditorEvent{.kind = EditorEvent::Kind::Text, .codepoint = cp, .modifiers = e.modifiers};
    return 2;
}

}  // namespace

uint32_t modifiers_of_x_state(unsigned int state) {
    uint32_t m = 0;
    if (state & ShiftMask) m |= kModShift;
    if (state & ControlMask) m |= kModControl;
    if (state & Mod1Mask) m |= kModAlt;
    if (state & Mod4Mask) m |= kModSuper;
    return m;
}

uint32_t codepoint_of_keysym(unsigned long keysym) {
    // Latin-1 keysyms are their code points; others carry one in the low bits.
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        return static_cast<uint32_t>(keysym);
    if ((keysym & 0xff000000ul) == 0x01000000ul) {
        const auto cp = static_cast<uint32_t>(keysym & 0x00fffffful);
        const bool control = cp < 0x20 || (cp >= 0x7f && cp < 0xa0);
        const bool surrogate = cp >= 0xd800 && cp <= 0xdfff;
        return control || surrogate || cp > 0x10ffff ? 0 : cp;
    }
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<uint32_t>('0' + (keysym - XK_KP_0));
    switch (keysym) {
        case XK_KP_Decimal: return '.';
        case XK_KP_Subtract: return '-';
        case XK_KP_Add: return '+';
        default: return 0;
    }
}

int translate_x_event(XEvent& event, float scale, EditorEvent out[2]) {
    switch (event.type) {
        case MotionNotify: {
            const XMotionEvent& m = event.xmotion;
            out[0] = pointer(EditorEvent::Kind::Motion, m.x, m.y, m.state, scale);
            return 1;
        }
        case EnterNotify:
        case LeaveNotify: {
            const XCrossingEvent& c = event.xcrossing;
            const auto kind = event.type == EnterNotify ? EditorEvent::Kind::Enter : EditorEvent::Kind::Leave;
            out[0] = pointer(kind, c.x, c.y, c.state, scale);
            return 1;
        }
        case ButtonPress: return button(event.xbutton, true, scale, out);
        case ButtonRelease: return button(event.xbutton, false, scale, out);
        case KeyPress: return key(event.xkey, true, out);
        case KeyRelease: return key(event.xkey, false, out);
        default: return 0;
    }
}

}  // namespace tarn::fw
