#include "framework/editor/x11_error_trap.h"

#include <mutex>

namespace tarn::fw {
namespace {

// What the installed handler needs: written only while holding `lock`, read
// by the handler, which Xlib calls on the thread holding the trap.
std::mutex lock;
Display* trapped = nullptr;
int first_code = 0;
XErrorHandler replaced = nullptr;
thread_local bool holding = false;

int on_error(Display* display, XErrorEvent* event) {
    if (display == trapped) {
        if (first_code == 0) first_code = event->error_code;
        return 0;
    }
    return replaced != nullptr ? replaced(display, event) : 0;
}

}  // namespace

XErrorTrap::XErrorTrap(Display* display) : display_(display), owner_(!holding) {
    if (!owner_) return;
    lock.lock();
    holding = true;
    trapped = display;
    first_code = 0;
    replaced = XSetErrorHandler(&on_error);
}

XErrorTrap::~XErrorTrap() {
    if (!owner_) return;
    XSync(display_, False);
    XSetErrorHandler(replaced);
    trapped = nullptr;
    replaced = nullptr;
    holding = false;
    lock.unlock();
}

bool XErrorTrap::failed() {
    XSync(display_, False);
    return first_code != 0;
}

int XErrorTrap::first_error() const { return first_code; }

}  // namespace tarn::fw
