#pragma once
// A left-button drag through XTest, as a user's hand: move to the first
// point and press there, move through the others, release at the last, with
// the host's loop turning after every step (an immediate-mode editor sees a
// move and a press only in frames of their own). Points are pixels inside
// window w.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <initializer_list>
#include <utility>

namespace lv2_ui_test {

template <class Turn>
void drag(Display* d, Window w, std::initializer_list<std::pair<int, int>> points, Turn turn) {
    bool first = true;
    for (const auto& [x, y] : points) {
        int rx = 0, ry = 0;
        Window unused = 0;
        XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &unused);
        XTestFakeMotionEvent(d, DefaultScreen(d), rx, ry, CurrentTime);
        XSync(d, False);
        turn();
        if (!first) continue;
        first = false;
        XTestFakeButtonEvent(d, Button1, True, CurrentTime);
        XSync(d, False);
        turn();
    }
    XTestFakeButtonEvent(d, Button1, False, CurrentTime);
    XSync(d, False);
    turn();
}

}  // namespace lv2_ui_test
