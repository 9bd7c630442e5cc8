#include "editor/theme/color.h"

#include <algorithm>
#include <cmath>

namespace tarn::editor {
namespace {

// The standard sRGB transfer function and its inverse, on 0..1.
float srgb_to_linear(float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
float linear_to_srgb(float v) {
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

std::uint8_t to_byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0f, 255.0f));
}

std::uint8_t fade(std::uint8_t channel, float opacity) {
    return to_byte(linear_to_srgb(srgb_to_linear(channel / 255.0f) * opacity) * 255.0f);
}

std::uint8_t lerp(std::uint8_t from, std::uint8_t to, float t) {
    return to_byte(static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t);
}

}  // namespace

Color with_alpha(Color c, std::uint8_t alpha) {
    const float opacity = alpha / 255.0f;
    return {fade(c.r, opacity), fade(c.g, opacity), fade(c.b, opacity), alpha};
}

Color mix_color(Color from, Color to, float t) {
    if (std::isnan(t)) t = 0.0f;
    return {lerp(from.r, to.r, t), lerp(from.g, to.g, t), lerp(from.b, to.b, t), 255};
}

std::uint32_t to_imgui(Color c) {
    // IM_COL32 packs R in the low byte.
    return std::uint32_t{c.r} | std::uint32_t{c.g} << 8 | std::uint32_t{c.b} << 16 | std::uint32_t{c.a} << 24;
}

}  // namespace tarn::editor
