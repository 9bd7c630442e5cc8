#pragma once
// Logical points and pixels: pixels = points x scale, rounded to whole pixels.

#include <cstdint>

#include "framework/editor/window_state.h"

namespace tarn::fw {

struct PixelSize {
    uint32_t width = 0;
    uint32_t height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The window's size in pixels at its scale.
PixelSize pixel_size(const EditorWindowState& w);
// The closest size at or above the minimum, in pixels (never 0).
PixelSize adjusted_size(const EditorWindowState& w, PixelSize wanted);
// Takes a pixel size (adjusted first) as the window's logical size.
void set_pixel_size(EditorWindowState& w, PixelSize size);
// A usable scale: finite, between 0.25 and 8; anything else is refused.
bool is_usable_scale(double scale);

}  // namespace tarn::fw
