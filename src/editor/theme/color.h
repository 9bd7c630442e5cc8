#pragma once
// The editor's colours: 8-bit sRGB with alpha, in premultiplied form (an
// opaque colour is the same either way), and the two blends every view uses.

#include <cstdint>

namespace tarn::editor {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;  // sRGB, premultiplied by a
    std::uint8_t a = 255;
    bool operator==(const Color&) const = default;
};

// An opaque colour from 0xRRGGBB.
constexpr Color rgb(std::uint32_t hex) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
            static_cast<std::uint8_t>(hex), 255};
}

// The same colour at opacity alpha/255, premultiplied in linear light: each
// channel goes from sRGB to linear, is multiplied by alpha/255 and goes back
// to sRGB (rounded to nearest, clamped to 0..255). The input's alpha is not
// read.
Color with_alpha(Color c, std::uint8_t alpha);

// Per channel from + (to - from) * t in sRGB units, rounded half away from
// zero and clamped to 0..255; opaque. A t that is not a number gives from.
Color mix_color(Color from, Color to, float t);

// The colour packed as ImGui's IM_COL32, still premultiplied: the window
// content blends premultiplied colours.
std::uint32_t to_imgui(Color c);

}  // namespace tarn::editor
