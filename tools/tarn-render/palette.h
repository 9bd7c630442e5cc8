#pragma once
// The editor's palette, for pictures drawn outside the editor: opaque sRGB.

#include <cstdint>

namespace tarn::render {

struct Color {
    double r, g, b;
};

constexpr Color rgb(uint32_t hex) {
    return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
}

constexpr Color COLOR_BACKGROUND = rgb(0x080808);
constexpr Color COLOR_WINDOW = rgb(0x111111);
constexpr Color COLOR_GRID = rgb(0x202020);
constexpr Color COLOR_LINE = rgb(0x333333);
constexpr Color COLOR_DIM = rgb(0x575757);
constexpr Color COLOR_LABEL = rgb(0x828282);
constexpr Color COLOR_ACCENT = rgb(0xb03737);
constexpr Color COLOR_ENVELOPE = rgb(0xd62f2f);
constexpr Color COLOR_LEVEL = rgb(0xdedede);
constexpr Color COLOR_STAGE = rgb(0xe8a440);
constexpr Color COLOR_TEXT = rgb(0xeaeaea);

}  // namespace tarn::render
