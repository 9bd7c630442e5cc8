#pragma once
// The editor's two font families and the sizes its texts use. Each
// (family, size) is rasterised on its own at the window's scale, so text is
// drawn texel for pixel and stays sharp at 1.5x and 2x.

#include <cstdint>
#include <span>

struct ImFont;
struct ImFontAtlas;

namespace tarn::editor {

// "regular" is the proportional family ("inter"), "semibold" the named
// family "inter-semibold".
enum class Family : std::uint8_t { regular, semibold };

struct FontStyle {
    float size = 13.0f;  // points
    Family family = Family::regular;
};

// Text styles of the toolkit's own widgets.
inline constexpr FontStyle TEXT_BODY{13.0f, Family::regular};
inline constexpr FontStyle TEXT_BUTTON{13.0f, Family::regular};
inline constexpr FontStyle TEXT_SMALL{11.0f, Family::regular};

// Every size the editor's texts use, in points.
inline constexpr float REGULAR_SIZES[] = {9.5f, 10.0f, 10.5f, 11.0f, 11.5f, 12.0f, 12.5f, 13.0f, 14.0f};
inline constexpr float SEMIBOLD_SIZES[] = {10.5f, 11.0f, 12.0f, 12.5f, 26.0f};

// Code points beyond Latin-1 that the editor's texts use (arrows, minus,
// infinity, root, superscript four, warning sign).
inline constexpr std::uint32_t EXTRA_SYMBOLS[] = {0x2191, 0x2192, 0x2212, 0x221a, 0x221e, 0x2074, 0x26a0};

// Adds every (family, size) to the atlas at `scale` pixels per point, body
// text first (the toolkit's default font). False when a face is unusable.
// [thread-safe] for an atlas of the caller's own.
bool add_fonts(ImFontAtlas& atlas, float scale);

// The font of the current toolkit context for a style: the exact size, else
// the nearest of its family (drawn scaled). Never null once fonts are built.
// [main-thread]
ImFont* find_font(FontStyle style);

// The key a family is registered under: "inter" or "inter-semibold".
const char* family_key(Family family);

}  // namespace tarn::editor
