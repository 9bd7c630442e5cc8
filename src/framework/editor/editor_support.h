#pragma once
// Whether this process can show an editor window: an X display that answers
// and a GLX that gives the context the window layer needs.

namespace tarn::fw {

// Checked once per process, on the first call (at most about a second when
// the display does not answer); later calls return the cached answer.
// Leaves no connection open. [main-thread]
bool editor_supported();

// The check itself, uncached, for the display that display_name names (null:
// $DISPLAY). [thread-safe]
bool check_editor_support(const char* display_name);

}  // namespace tarn::fw
