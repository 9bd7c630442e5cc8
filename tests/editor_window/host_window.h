#pragma once
// The host's side of X in the window tests: its own connection with an error
// handler that counts (a plug-in's X errors must never reach it), a mapped
// top-level window to embed into, and what a test reads back: the embedded
// child, its geometry, its pixels on screen, and clicks sent through XTest.

#include <X11/Xlib.h>

#include <cstdint>

namespace editor_test {

// Entries of a /proc/self folder ("/proc/self/fd", "/proc/self/task"): what
// a plug-in left open or running.
int entries(const char* folder);

class HostWindow {
public:
    // A top-level window at (x, y) of the screen.
    explicit HostWindow(int x = 0, int y = 0, int width = 800, int height = 600);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    Display* display() const { return display_; }
    Window window() const { return window_; }
    // X errors that reached the host's handler, over all connections.
    static int errors();
    // Whether the host's handler is still the one installed.
    static bool handler_installed();

    // The only child of our window (0 when there is none or several).
    Window child() const;
    struct Geometry {
        int x, y;
        unsigned width, height;
    };
    Geometry geometry(Window w) const;
    // 0xRRGGBB of the screen at (x, y) inside window w.
    uint32_t pixel(Window w, int x, int y) const;
    // A left click at (x, y) pixels inside window w.
    void click(Window w, int x, int y) const;
    // The pointer to (x, y) inside w, and the left button down or up there.
    void move(Window w, int x, int y) const;
    void button(bool down) const;
    // Destroys our window (and with it whatever is embedded in it).
    void destroy();

private:
    Display* display_ = nullptr;
    Window window_ = 0;
};

}  // namespace editor_test
