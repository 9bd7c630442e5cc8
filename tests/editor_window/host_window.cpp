#include "host_window.h"

#include <X11/Xutil.h>
#include <dirent.h>
#include <X11/extensions/XTest.h>

namespace editor_test {
namespace {

int error_count = 0;

int count_error(Display*, XErrorEvent*) {
    ++error_count;
    return 0;
}

}  // namespace

int entries(const char* folder) {
    int n = 0;
    if (DIR* d = opendir(folder)) {
        while (readdir(d) != nullptr) ++n;
        closedir(d);
    }
    return n;
}

HostWindow::HostWindow(int x, int y, int width, int height) {
    XSetErrorHandler(&count_error);
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return;
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), x, y,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                  BlackPixel(display_, screen), WhitePixel(display_, screen));
    XMapWindow(display_, window_);
    XSync(display_, False);
}

HostWindow::~HostWindow() {
    if (display_ == nullptr) return;
    destroy();
    XCloseDisplay(display_);
}

int HostWindow::errors() { return error_count; }

bool HostWindow::handler_installed() {
    const XErrorHandler current = XSetErrorHandler(&count_error);
    return current == &count_error;
}

Window HostWindow::child() const {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (window_ == 0 || !XQueryTree(display_, window_, &root, &parent, &children, &n)) return 0;
    const Window only = n == 1 ? children[0] : 0;
    if (children != nullptr) XFree(children);
    return only;
}

HostWindow::Geometry HostWindow::geometry(Window w) const {
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display_, w, &root, &x, &y, &width, &height, &border, &depth);
    return {x, y, width, height};
}

uint32_t HostWindow::pixel(Window w, int x, int y) const {
    int rx = 0, ry = 0;
    Window unused = 0;
    const Window root = DefaultRootWindow(display_);
    XTranslateCoordinates(display_, w, root, x, y, &rx, &ry, &unused);
    XImage* image = XGetImage(display_, root, rx, ry, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0xffffffff;
    const auto value = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xffffff;
    XDestroyImage(image);
    return value;
}

void HostWindow::click(Window w, int x, int y) const {
    int rx = 0, ry = 0;
    Window unused = 0;
    XTranslateCoordinates(display_, w, DefaultRootWindow(display_), x, y, &rx, &ry, &unused);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), rx, ry, CurrentTime);
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    XSync(display_, False);
}

void HostWindow::move(Window w, int x, int y) const {
    int rx = 0, ry = 0;
    Window unused = 0;
    XTranslateCoordinates(display_, w, DefaultRootWindow(display_), x, y, &rx, &ry, &unused);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), rx, ry, CurrentTime);
    XSync(display_, False);
}

void HostWindow::button(bool down) const {
    XTestFakeButtonEvent(display_, Button1, down ? True : False, CurrentTime);
    XSync(display_, False);
}

void HostWindow::destroy() {
    if (window_ == 0) return;
    XDestroyWindow(display_, window_);
    XSync(display_, False);
    window_ = 0;
}

}  // namespace editor_test
