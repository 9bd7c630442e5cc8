#pragma once
// Catches the X errors our own requests cause, so that none reaches the
// host's handler (Xlib's default one ends the process). The error handler is
// process-wide, so a trap installs ours only for its own scope, forwards
// errors of any other connection to the handler it replaced, and puts that
// handler back afterwards. Traps on one thread do not nest: an inner trap on
// the same thread leaves the outer one in charge.

#include <X11/Xlib.h>

namespace tarn::fw {

class XErrorTrap {
public:
    // [thread-safe] Waits while another thread holds a trap.
    explicit XErrorTrap(Display* display);
    // Syncs, so every error of the trapped requests has arrived, then restores.
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Syncs and tells whether any trapped request failed so far.
    bool failed();
    // The first error code caught (0: none).
    int first_error() const;

private:
    Display* display_;
    bool owner_;  // false for an inner trap on a thread that already holds one
};

}  // namespace tarn::fw
