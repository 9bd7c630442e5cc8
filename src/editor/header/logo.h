#pragma once
// The maker's logo, rasterised at build at 20, 30 and 40 pixels tall (the
// header draws it 20 points tall at scales 1, 1.5 and 2) and embedded as PNG.
// It is drawn from the toolkit's font atlas, in a rectangle of its own, so
// the editor has one texture for everything.

#include <cstdint>
#include <optional>
#include <vector>

struct ImFontAtlas;

namespace tarn::editor {

struct LogoPixels {
    std::vector<std::uint8_t> rgba;  // top row first, straight alpha
    int width = 0, height = 0;
};

// The raster for a scale: the smallest at least 20 x scale pixels tall, else
// the largest. None if it does not decode.
std::optional<LogoPixels> decode_logo(float scale);

// Where the logo sits in the atlas texture; a null texture: no logo.
struct LogoImage {
    void* texture = nullptr;
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
};

// The logo's place in one toolkit context's atlas. [main-thread]
class AtlasLogo {
public:
    // Reserves the rectangle for the logo at scale; call with the fonts,
    // before the atlas is built.
    void reserve(ImFontAtlas& atlas, float scale);
    // Paints the logo into the built atlas's pixels.
    void paint(ImFontAtlas& atlas);
    // The logo as drawn this frame (the atlas is on the GPU by then).
    LogoImage image(const ImFontAtlas& atlas) const;

private:
    std::optional<LogoPixels> pixels_;  // decoded at reserve, released once painted
    int rect_ = -1;                     // the custom rectangle's index; -1: none
    float u0_ = 0.0f, v0_ = 0.0f, u1_ = 0.0f, v1_ = 0.0f;
};

}  // namespace tarn::editor
