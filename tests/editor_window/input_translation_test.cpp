// Input as the content sees it: X events and host-forwarded VST3 keys turned
// into EditorEvents, and window sizes between points and pixels.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <limits>

#include "framework/editor/editor_size.h"
#include "framework/editor/x11_events.h"
#include "framework/vst3/view_keys.h"
#include "xvfb.h"

namespace editor_test {
namespace {

using tarn::fw::EditorEvent;
using Kind = EditorEvent::Kind;

TEST(InputTranslation, PointerEventsAreInLogicalPointsWithButtonsAndWheelSteps) {
    struct Case {
        int type;
        unsigned button;
        int count;
        Kind kind;
        int want_button;
        float wheel_x, wheel_y;
    } cases[] = {
        {ButtonPress, Button1, 1, Kind::ButtonDown, 0, 0, 0},
        {ButtonRelease, Button3, 1, Kind::ButtonUp, 1, 0, 0},
        {ButtonPress, Button2, 1, Kind::ButtonDown, 2, 0, 0},
        {ButtonPress, Button4, 1, Kind::Wheel, 0, 0, 1},
        {ButtonPress, Button5, 1, Kind::Wheel, 0, 0, -1},
        {ButtonPress, 6, 1, Kind::Wheel, 0, -1, 0},
        {ButtonPress, 7, 1, Kind::Wheel, 0, 1, 0},
        {ButtonRelease, Button4, 0, Kind::Wheel, 0, 0, 0},  // one step per press
        {ButtonPress, 8, 0, Kind::Wheel, 0, 0, 0},          // back/forward buttons: nothing
    };
    for (const Case& c : cases) {
        XEvent x{};
        x.type = c.type;
        x.xbutton.button = c.button;
        x.xbutton.x = 300;
        x.xbutton.y = 150;
        x.xbutton.state = ShiftMask | Mod4Mask;
        EditorEvent out[2];
        ASSERT_EQ(tarn::fw::translate_x_event(x, 1.5f, out), c.count) << c.button;
        if (c.count == 0) continue;
        EXPECT_EQ(out[0].kind, c.kind);
        EXPECT_EQ(out[0].button, c.want_button);
        EXPECT_EQ(out[0].wheel_x, c.wheel_x);
        EXPECT_EQ(out[0].wheel_y, c.wheel_y);
        EXPECT_FLOAT_EQ(out[0].x, 200.0f);
        EXPECT_FLOAT_EQ(out[0].y, 100.0f);
        EXPECT_EQ(out[0].modifiers, tarn::fw::kModShift | tarn::fw::kModSuper);
    }
    XEvent leave{};
    leave.type = LeaveNotify;
    leave.xcrossing.x = 20;
    EditorEvent out[2];
    ASSERT_EQ(tarn::fw::translate_x_event(leave, 2.0f, out), 1);
    EXPECT_EQ(out[0].kind, Kind::Leave);
    EXPECT_FLOAT_EQ(out[0].x, 10.0f);
}

TEST(InputTranslation, KeysGiveKeysymsAndTypedCharactersOnlyWithoutControlOrAlt) {
    ASSERT_FALSE(xvfb_display().empty());
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    struct Case {
        KeySym key;
        unsigned state;
        int type;
        int count;
        uint32_t keysym, codepoint;
    } cases[] = {
        {XK_a, 0, KeyPress, 2, XK_a, 'a'},
        {XK_a, ShiftMask, KeyPress, 2, XK_A, 'A'},
        {XK_a, ControlMask, KeyPress, 1, XK_a, 0},
        {XK_5, Mod1Mask, KeyPress, 1, XK_5, 0},
        {XK_Return, 0, KeyPress, 1, XK_Return, 0},
        {XK_BackSpace, 0, KeyPress, 1, XK_BackSpace, 0},
        {XK_a, 0, KeyRelease, 1, XK_a, 0},
    };
    for (const Case& c : cases) {
        XEvent x{};
        x.type = c.type;
        x.xkey.display = d;
        x.xkey.keycode = XKeysymToKeycode(d, c.key);
        x.xkey.state = c.state;
        EditorEvent out[2];
        ASSERT_EQ(tarn::fw::translate_x_event(x, 1.0f, out), c.count) << c.key;
        EXPECT_EQ(out[0].kind, c.type == KeyPress ? Kind::KeyDown : Kind::KeyUp);
        EXPECT_EQ(out[0].keysym, c.keysym) << c.key;
        if (c.count == 2) {
            EXPECT_EQ(out[1].kind, Kind::Text);
            EXPECT_EQ(out[1].codepoint, c.codepoint);
        }
    }
    XCloseDisplay(d);

    // Keysyms outside Latin-1 type their Unicode scalar; controls type nothing.
    EXPECT_EQ(tarn::fw::codepoint_of_keysym(0x1002212), 0x2212u);  // minus sign
    EXPECT_EQ(tarn::fw::codepoint_of_keysym(XK_KP_7), static_cast<uint32_t>('7'));
    EXPECT_EQ(tarn::fw::codepoint_of_keysym(XK_KP_Decimal), static_cast<uint32_t>('.'));
    EXPECT_EQ(tarn::fw::codepoint_of_keysym(0x100001b), 0u);
    EXPECT_EQ(tarn::fw::codepoint_of_keysym(0x100d800), 0u);
    EXPECT_EQ(tarn::fw::codepoint_of_keysym(XK_Escape), 0u);
}

TEST(InputTranslation, HostForwardedKeysMatchWhatXWouldSend) {
    struct Case {
        bool down;
        char16_t key;
        int16_t code, mods;
        int count;
        uint32_t keysym, codepoint, modifiers;
    } cases[] = {
        {true, u'7', 0, 0, 2, XK_7, '7', 0},
        {true, u'A', 0, 1, 2, XK_A, 'A', tarn::fw::kModShift},
        {true, u'c', 0, 4, 1, XK_c, 0, tarn::fw::kModControl},  // "command" is Control here
        {true, 0, 4, 0, 1, XK_Return, 0, 0},
        {true, 0, 1, 0, 1, XK_BackSpace, 0, 0},
        {true, 0, 6, 0, 1, XK_Escape, 0, 0},
        {true, 0, 22, 0, 1, XK_Delete, 0, 0},
        {true, 0, 11, 0, 1, XK_Left, 0, 0},
        {true, 0, 24 + 3, 0, 2, XK_KP_3, '3', 0},  // numpad without a character
        {true, 0, 37, 0, 2, XK_KP_Subtract, '-', 0},
        {true, u'\u2212', 0, 0, 2, 0x1002212, 0x2212, 0},
        {false, u'7', 0, 0, 1, XK_7, 0, 0},
        {true, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EditorEvent out[2];
        ASSERT_EQ(tarn::fw::vst3::events_of_host_key(c.down, c.key, c.code, c.mods, out), c.count)
            << int(c.key) << " " << c.code;
        if (c.count == 0) continue;
        EXPECT_EQ(out[0].kind, c.down ? Kind::KeyDown : Kind::KeyUp);
        EXPECT_EQ(out[0].keysym, c.keysym);
        EXPECT_EQ(out[0].modifiers, c.modifiers);
        if (c.count == 2) {
            EXPECT_EQ(out[1].codepoint, c.codepoint);
        }
    }
}

TEST(InputTranslation, SizesArePointsTimesScaleWithTheMinimumInPixels) {
    tarn::fw::EditorWindowState w;
    w.width = 1120;
    w.height = 720;
    w.min_width = 900;
    w.min_height = 600;
    struct Case {
        float scale;
        tarn::fw::PixelSize size, min;
    } cases[] = {{1.0f, {1120, 720}, {900, 600}}, {1.5f, {1680, 1080}, {1350, 900}}, {2.0f, {2240, 1440}, {1800, 1200}}};
    for (const Case& c : cases) {
        w.scale = c.scale;
        EXPECT_EQ(tarn::fw::pixel_size(w), c.size);
        EXPECT_EQ(tarn::fw::adjusted_size(w, {1, 1}), c.min);
        EXPECT_EQ(tarn::fw::adjusted_size(w, {5000, 3000}), (tarn::fw::PixelSize{5000, 3000}));
    }
    // A pixel size round-trips through the logical size at an odd scale.
    w.scale = 1.5f;
    tarn::fw::set_pixel_size(w, {1351, 901});
    EXPECT_EQ(tarn::fw::pixel_size(w), (tarn::fw::PixelSize{1351, 901}));
    tarn::fw::set_pixel_size(w, {10, 10});
    EXPECT_DOUBLE_EQ(w.width, 900.0);
    for (double bad : {0.0, -1.0, 0.1, 100.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(tarn::fw::is_usable_scale(bad)) << bad;
    EXPECT_TRUE(tarn::fw::is_usable_scale(1.25));
}

}  // namespace
}  // namespace editor_test
