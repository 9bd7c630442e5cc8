#pragma once
// A private X server for the window tests: Xvfb on a display number it picks
// itself (-displayfd), no TCP, started once per test process and stopped at
// its end; it never resets when its last client leaves. DISPLAY names it
// while it runs.

#include <string>

namespace editor_test {

// Starts the server on first use; the display name (":N"), or empty when
// Xvfb could not start.
const std::string& xvfb_display();

}  // namespace editor_test
