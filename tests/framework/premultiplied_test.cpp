// Straight pixels made premultiplied for upload: channels times alpha,
// rounded to nearest; a transparent pixel loses whatever colour it held.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "framework/editor/premultiplied.h"

TEST(PremultiplyPixels, ChannelsTimesAlphaRoundedToNearest) {
    using Px = std::array<std::uint8_t, 4>;
    struct Case {
        Px in, out;
    } cases[] = {
        {{255, 255, 255, 255}, {255, 255, 255, 255}}, // opaque: unchanged
        {{200, 100, 3, 255}, {200, 100, 3, 255}},
        {{255, 255, 255, 128}, {128, 128, 128, 128}}, // glyph coverage
        {{255, 128, 1, 64}, {64, 32, 0, 64}},         // 32.125 and 0.25 round down
        {{255, 255, 255, 0}, {0, 0, 0, 0}},           // a hidden colour is dropped
    };
    std::vector<std::uint8_t> pixels;
    for (const Case& c : cases)
        pixels.insert(pixels.end(), c.in.begin(), c.in.end());
    pixels.push_back(77); // a stray byte past the last whole pixel is left alone
    tarn::fw::premultiply_pixels(pixels);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_EQ(pixels[i * 4 + k], cases[i].out[k]) << "pixel " << i;
    EXPECT_EQ(pixels.back(), 77);
}
