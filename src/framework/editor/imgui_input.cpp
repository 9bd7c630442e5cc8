#include "framework/editor/imgui_input.h"

#include <cfloat>

#include <imgui.h>

namespace tarn::fw {
namespace {

// X keysyms (X11/keysymdef.h) of the keys a text field needs.
struct KeyName {
    uint32_t keysym;
    ImGuiKey_ key;
};
constexpr KeyName named_keys[] = {
    {0xff09, ImGuiKey_Tab},        {0xfe20, ImGuiKey_Tab},  // ISO_Left_Tab: Shift+Tab
    {0xff51, ImGuiKey_LeftArrow},  {0xff53, ImGuiKey_RightArrow},
    {0xff52, ImGuiKey_UpArrow},    {0xff54, ImGuiKey_DownArrow},
    {0xff55, ImGuiKey_PageUp},     {0xff56, ImGuiKey_PageDown},
    {0xff50, ImGuiKey_Home},       {0xff57, ImGuiKey_End},
    {0xff63, ImGuiKey_Insert},     {0xffff, ImGuiKey_Delete},
    {0xff08, ImGuiKey_Backspace},  {0x0020, ImGuiKey_Space},
    {0xff0d, ImGuiKey_Enter},      {0xff1b, ImGuiKey_Escape},
    {0xff8d, ImGuiKey_KeyPadEnter},
};

// Letters for the editing shortcuts (Ctrl+A, C, V, X, Y, Z), either case.
constexpr KeyName letter_keys[] = {
    {'a', ImGuiKey_A}, {'c', ImGuiKey_C}, {'v', ImGuiKey_V},
    {'x', ImGuiKey_X}, {'y', ImGuiKey_Y}, {'z', ImGuiKey_Z},
};

void set_modifiers(ImGuiIO& io, uint32_t modifiers) {
    io.KeyShift = (modifiers & kModShift) != 0;
    io.KeyCtrl = (modifiers & kModControl) != 0;
    io.KeyAlt = (modifiers & kModAlt) != 0;
    io.KeySuper = (modifiers & kModSuper) != 0;
}

void press(bool* down, uint32_t& pressed, uint32_t& released, int slot) {
    down[slot] = true;
    pressed |= 1u << slot;
    released &= ~(1u << slot);
}

// A release of something pressed since the last frame waits for that frame.
void release(bool* down, uint32_t pressed, uint32_t& released, int slot) {
    if ((pressed & (1u << slot)) != 0) {
        released |= 1u << slot;
    } else {
        down[slot] = false;
    }
}

}  // namespace

void map_keys(ImGuiIO& io) {
    for (int k = 0; k < ImGuiKey_COUNT; ++k) io.KeyMap[k] = k;
}

int imgui_key_of(uint32_t keysym) {
    for (const auto& named : named_keys)
        if (named.keysym == keysym) return named.key;
    const uint32_t lower = keysym >= 'A' && keysym <= 'Z' ? keysym + ('a' - 'A') : keysym;
    for (const auto& letter : letter_keys)
        if (letter.keysym == lower) return letter.key;
    return -1;
}

void feed_event(ImGuiIO& io, const EditorEvent& e, PendingReleases& pending) {
    using Kind = EditorEvent::Kind;
    set_modifiers(io, e.modifiers);
    const bool valid_button = e.button >= 0 && e.button < 3;
    switch (e.kind) {
    case Kind::Motion:
    case Kind::Enter:
        io.MousePos = ImVec2(e.x, e.y);
        break;
    case Kind::Leave:
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        break;
    case Kind::ButtonDown:
        io.MousePos = ImVec2(e.x, e.y);
        if (valid_button) press(io.MouseDown, pending.pressed_buttons, pending.buttons, e.button);
        break;
    case Kind::ButtonUp:
        io.MousePos = ImVec2(e.x, e.y);
        if (valid_button) release(io.MouseDown, pending.pressed_buttons, pending.buttons, e.button);
        break;
    case Kind::Wheel:
        io.MouseWheel += e.wheel_y;
        io.MouseWheelH -= e.wheel_x;  // ImGui: positive scrolls left
        break;
    case Kind::KeyDown:
        if (const int key = imgui_key_of(e.keysym); key >= 0)
            press(io.KeysDown, pending.pressed_keys, pending.keys, key);
        break;
    case Kind::KeyUp:
        if (const int key = imgui_key_of(e.keysym); key >= 0)
            release(io.KeysDown, pending.pressed_keys, pending.keys, key);
        break;
    case Kind::Text:
        // Control characters arrive as keys; a surrogate or an out-of-range
        // value is no character.
        if (e.codepoint >= 0x20 && e.codepoint != 0x7f && e.codepoint <= 0x10ffff &&
            (e.codepoint < 0xd800 || e.codepoint > 0xdfff))
            io.AddInputCharacter(e.codepoint);
        break;
    }
}

void apply_releases(ImGuiIO& io, PendingReleases& pending) {
    for (int b = 0; b < 3; ++b)
        if ((pending.buttons & (1u << b)) != 0) io.MouseDown[b] = false;
    for (int k = 0; k < ImGuiKey_COUNT; ++k)
        if ((pending.keys & (1u << k)) != 0) io.KeysDown[k] = false;
    pending = {};
}

}  // namespace tarn::fw
