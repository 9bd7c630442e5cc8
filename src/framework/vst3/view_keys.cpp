#include "framework/vst3/view_keys.h"

#include <X11/keysym.h>

#include "framework/vst3/abi_view.h"

namespace tarn::fw::vst3 {
namespace {

uint32_t keysym_of_virtual(int16_t code) {
    if (code >= KEY_NUMPAD0 && code <= KEY_NUMPAD9) return XK_KP_0 + static_cast<uint32_t>(code - KEY_NUMPAD0);
    switch (code) {
        case KEY_BACK: return XK_BackSpace;
        case KEY_TAB: return XK_Tab;
        case KEY_CLEAR: return XK_Clear;
        case KEY_RETURN: return XK_Return;
        case KEY_ESCAPE: return XK_Escape;
        case KEY_SPACE: return XK_space;
        case KEY_END: return XK_End;
        case KEY_HOME: return XK_Home;
        case KEY_LEFT: return XK_Left;
        case KEY_UP: return XK_Up;
        case KEY_RIGHT: return XK_Right;
        case KEY_DOWN: return XK_Down;
        case KEY_PAGEUP: return XK_Prior;
        case KEY_PAGEDOWN: return XK_Next;
        case KEY_ENTER: return XK_KP_Enter;
        case KEY_INSERT: return XK_Insert;
        case KEY_DELETE: return XK_Delete;
        case KEY_MULTIPLY: return XK_KP_Multiply;
        case KEY_ADD: return XK_KP_Add;
        case KEY_SUBTRACT: return XK_KP_Subtract;
        case KEY_DECIMAL: return XK_KP_Decimal;
        case KEY_DIVIDE: return XK_KP_Divide;
        default: return 0;
    }
}

uint32_t modifiers_of(int16_t m) {
    uint32_t out = 0;
    if (m & kShiftKey) out |= kModShift;
    if (m & kAlternateKey) out |= kModAlt;
    if (m & kCommandKey) out |= kModControl;
    if (m & kControlKey) out |= kModSuper;
    return out;
}

// The character of a key, or of a numpad key (which hosts may send without one).
uint32_t typed(char16_t key, int16_t code) {
    if (key >= 0x20 && key != 0x7f && (key < 0xd800 || key > 0xdfff)) return key;
    if (code >= KEY_NUMPAD0 && code <= KEY_NUMPAD9) return static_cast<uint32_t>('0' + (code - KEY_NUMPAD0));
    switch (code) {
        case KEY_SPACE: return ' ';
        case KEY_ADD: return '+';
        case KEY_SUBTRACT: return '-';
        case KEY_DECIMAL: return '.';
        default: return 0;
    }
}

}  // namespace

int events_of_host_key(bool down, char16_t key, int16_t key_code, int16_t modifiers,
                       EditorEvent out[2]) {
    const uint32_t cp = typed(key, key_code);
    uint32_t keysym = keysym_of_virtual(key_code);
    // Latin-1 keysyms are the characters themselves; others are Unicode keysyms.
    if (keysym == 0 && cp != 0) keysym = cp <= 0xff ? cp : 0x01000000u | cp;
    if (keysym == 0) return 0;
    EditorEvent e;
    e.kind = down ? EditorEvent::Kind::KeyDown : EditorEvent::Kind::KeyUp;
    e.keysym = keysym;
    e.modifiers = modifiers_of(modifiers);
    out[0] = e;
    if (!down || cp == 0 || (e.modifiers & (kModControl | kModAlt)) != 0) return 1;
    out[1] = EditorEvent{.kind = EditorEvent::Kind::Text, .codepoint = cp, .modifiers = e.modifiers};
    return 2;
}

}  // namespace tarn::fw::vst3
