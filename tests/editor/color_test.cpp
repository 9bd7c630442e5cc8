#include <gtest/gtest.h>

#include <cmath>

#include "editor/theme/color.h"
#include "editor/theme/palette.h"

using namespace tarn::editor;

// Hand-computed: sRGB -> linear, times alpha/255, -> sRGB, rounded.
TEST(WithAlpha, PremultipliesInLinearLight) {
    struct Case {
        Color in;
        std::uint8_t alpha;
        Color out;
    } cases[] = {
        {COLOR_BACKGROUND, 170, {5, 5, 5, 170}},      // 5.33 on the linear segment
        {COLOR_ENVELOPE, 200, {192, 41, 41, 200}},    // 192.05, 41.12
        {COLOR_STAGE, 90, {145, 101, 37, 90}},        // 145.39, 101.33, 36.53
        {COLOR_ACCENT, 26, {59, 13, 13, 26}},         // 59.37, 12.63
        {COLOR_TEXT, 1, {11, 11, 11, 1}},             // 10.62: far above 234/255 of straight alpha
        {COLOR_TEXT, 0, {0, 0, 0, 0}},
        {Color{255, 0, 128, 7}, 255, {255, 0, 128, 255}},  // the input's alpha is not read
    };
    for (const auto& c : cases) {
        const Color got = with_alpha(c.in, c.alpha);
        EXPECT_EQ(got, c.out) << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b) << " at "
                              << int(c.alpha) << " gave " << int(got.r) << "," << int(got.g) << ","
                              << int(got.b) << "," << int(got.a);
    }
}

TEST(WithAlpha, FullOpacityRoundTripsEverySrgbLevel) {
    for (int v = 0; v < 256; ++v) {
        const auto level = static_cast<std::uint8_t>(v);
        EXPECT_EQ(with_alpha({level, level, level, 255}, 255), (Color{level, level, level, 255})) << v;
    }
}

TEST(MixColor, RoundsHalvesAwayFromZeroClampsAndIsOpaque) {
    struct Case {
        Color from, to;
        float t;
        Color out;
    } cases[] = {
        {COLOR_WINDOW, COLOR_ENVELOPE, 0.55f, {125, 34, 34, 255}},  // 125.35, 33.5000004
        {{0, 255, 1, 255}, {1, 0, 0, 255}, 0.5f, {1, 128, 1, 255}},  // 0.5, 127.5, 0.5 all go up
        {{0, 0, 0, 255}, {255, 255, 255, 255}, 1.5f, {255, 255, 255, 255}},
        {{200, 10, 0, 255}, {0, 255, 0, 255}, -0.5f, {255, 0, 0, 255}},  // 300 and -112.5 clamped
        {COLOR_GRID, COLOR_STAGE, 0.0f, COLOR_GRID},
        {COLOR_GRID, COLOR_STAGE, 1.0f, COLOR_STAGE},
        {{9, 9, 9, 40}, {9, 9, 9, 40}, 0.3f, {9, 9, 9, 255}},
        {COLOR_GRID, COLOR_STAGE, NAN, COLOR_GRID},
    };
    for (const auto& c : cases) {
        const Color got = mix_color(c.from, c.to, c.t);
        EXPECT_EQ(got, c.out) << "t " << c.t << " gave " << int(got.r) << "," << int(got.g) << ","
                              << int(got.b) << "," << int(got.a);
    }
}

// The window content blends premultiplied colours: packed R first, as they
// are, however bright for their alpha.
TEST(ToImgui, PacksThePremultipliedColourAsItIs) {
    EXPECT_EQ(to_imgui(COLOR_STAGE), 0xff40a4e8u);
    EXPECT_EQ(to_imgui({192, 41, 41, 200}), 0xc82929c0u);
    EXPECT_EQ(to_imgui({250, 0, 0, 10}), 0x0a0000fau);
    EXPECT_EQ(to_imgui({0, 0, 0, 0}), 0u);
}
