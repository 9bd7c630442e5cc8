#include "framework/editor/editor_size.h"

#include <algorithm>
#include <cmath>

namespace tarn::fw {
namespace {

uint32_t to_pixels(double points, float scale) {
    const double px = std::round(points * static_cast<double>(scale));
    return static_cast<uint32_t>(std::clamp(px, 1.0, 65535.0));  // X sizes are 16 bits
}

}  // namespace

PixelSize pixel_size(const EditorWindowState& w) {
    return {to_pixels(w.width, w.scale), to_pixels(w.height, w.scale)};
}

PixelSize adjusted_size(const EditorWindowState& w, PixelSize wanted) {
    const uint32_t min_w = to_pixels(w.min_width, w.scale);
    const uint32_t min_h = to_pixels(w.min_height, w.scale);
    return {std::clamp<uint32_t>(wanted.width, min_w, 65535u),
            std::clamp<uint32_t>(wanted.height, min_h, 65535u)};
}

void set_pixel_size(EditorWindowState& w, PixelSize size) {
    const PixelSize s = adjusted_size(w, size);
    w.width = s.width / static_cast<double>(w.scale);
    w.height = s.height / static_cast<double>(w.scale);
}

bool is_usable_scale(double scale) { return std::isfinite(scale) && scale >= 0.25 && scale <= 8.0; }

}  // namespace tarn::fw
