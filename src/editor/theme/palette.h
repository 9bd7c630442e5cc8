#pragma once
// Every colour of the editor; opaque sRGB unless a view says otherwise.

#include "editor/theme/color.h"

namespace tarn::editor {

inline constexpr Color COLOR_BACKGROUND = rgb(0x080808);  // window; dark text on bright fills
inline constexpr Color COLOR_DEEP = rgb(0x040404);        // text-field background
inline constexpr Color COLOR_WINDOW = rgb(0x111111);      // panel and control bodies, tooltips
inline constexpr Color COLOR_WIDGET = rgb(0x1a1a1a);      // hovered segment and knob; inactive widget fill
inline constexpr Color COLOR_GRID = rgb(0x202020);        // panel borders, knob track, grids, inactive outlines
inline constexpr Color COLOR_HOVER = rgb(0x242424);       // hovered widget fill
inline constexpr Color COLOR_LINE = rgb(0x333333);        // separators and control borders
inline constexpr Color COLOR_DISABLED = rgb(0x4e4e4e);    // a section that is switched off
inline constexpr Color COLOR_DIM = rgb(0x575757);         // version number in the header
inline constexpr Color COLOR_LABEL = rgb(0x828282);       // captions, secondary texts, read-outs at rest
inline constexpr Color COLOR_ACCENT = rgb(0xb03737);      // selection, pressed widgets, buffer knob, logo mark
inline constexpr Color COLOR_ENVELOPE = rgb(0xd62f2f);    // the envelope limiter
inline constexpr Color COLOR_LEVEL = rgb(0xdedede);       // the level section
inline constexpr Color COLOR_STAGE = rgb(0xe8a440);       // the saturator or residual stage
inline constexpr Color COLOR_TEXT = rgb(0xeaeaea);        // main text

}  // namespace tarn::editor
