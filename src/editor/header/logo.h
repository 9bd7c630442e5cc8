#pragma once
// The maker's logo, rasterised at build at 20, 30 and 40 pixels tall (the
// header draws it 20 points tall at scales 1, 1.5 and 2) and embedded as PNG.

#include <cstdint>
#include <optional>
#include <vector>

namespace tarn::editor {

struct LogoPixels {
    std::vector<std::uint8_t> rgba;  // top row first
    int width = 0, height = 0;
};

// The raster for a scale: the smallest at least 20 x scale pixels tall, else
// the largest. None if it does not decode.
std::optional<LogoPixels> decode_logo(float scale);

}  // namespace tarn::editor
