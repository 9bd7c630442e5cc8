#pragma once
// The window content composites premultiplied colours: a vertex or texel
// carries its colour already multiplied by its alpha, and GL adds it to
// what lies beneath scaled by one minus that alpha. Faded bright colours
// then land exactly where they were computed, instead of being divided by
// their alpha and clamped for the toolkit's straight-alpha blending.
//
// All calls: [main-thread].

#include <cstdint>
#include <span>

struct ImDrawData;
struct ImFontAtlas;

namespace tarn::fw {

// Straight RGBA pixels (4 bytes each) made premultiplied in place: each
// colour channel times alpha/255, rounded to nearest.
void premultiply_pixels(std::span<std::uint8_t> rgba);

// The atlas's RGBA pixels made premultiplied (a glyph's rgb becomes its
// coverage, a painted picture's rgb is scaled by its alpha), once, before
// the backend uploads them. Builds the atlas if needed.
void premultiply_atlas(ImFontAtlas& atlas);

// Readies a rendered frame for premultiplied blending: the toolkit's
// anti-aliasing fringe (the colour with only its alpha cleared) becomes
// transparent black, and a callback in front of the first draw list sets
// the blend function once the backend has set up its state. The backend
// puts the host's blend function back after the frame.
void premultiply_draw_data(ImDrawData& data);

} // namespace tarn::fw
