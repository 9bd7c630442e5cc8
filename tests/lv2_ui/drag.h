#pragma once
// A left-button drag through XTest, as a user's hand: press at the first
// point, move through the others, release at the last. Points are pixels
// inside window w.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <initializer_list>
#include <utility>

namespace lv2_ui_test {

inline void drag(Display* d, Window w, std::initializer_list<std::pair<int, int>> points) {
    bool first = true;
    for (const auto& [x, y] : points) {
        int rx = 0, ry = 0;
        Window unused = 0;
        XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &unused);
        XTestFakeMotionEvent(d, DefaultScreen(d), rx, ry, CurrentTime);
        if (first) XTestFakeButtonEvent(d, Button1, True, CurrentTime);
        first = false;
        XSync(d, False);
    }
    XTestFakeButtonEvent(d, Button1, False, CurrentTime);
    XSync(d, False);
}

}  // namespace lv2_ui_test
