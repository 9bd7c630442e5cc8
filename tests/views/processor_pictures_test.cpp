// The views fed by the real processor: the built-in signal runs through a
// TarnPlugin, the editor draws one frame of its whole layout.
#include <gtest/gtest.h>

#include <string>

#include "editor/theme/palette.h"
#include "shot.h"

namespace tarn::editor {
namespace {

// Pixels of exactly one colour inside a box of the picture (logical points
// at scale 1).
int count(const shot::Image& image, Color c, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = image.rgba.data() + (std::size_t(y) * image.width + x) * 4;
            n += p[0] == c.r && p[1] == c.g && p[2] == c.b;
        }
    return n;
}

shot::Image shot_of(const std::string& mode) {
    shot::keep_update_check_offline();
    shot::ShotOptions o;
    o.seconds = 1.0;
    o.sets = {{"mode", mode}};
    std::string error;
    auto image = shot::render_shot(o, error);
    EXPECT_TRUE(image) << error;
    return image.value_or(shot::Image{});
}

// The residual stage lets bass through over the ceiling, which the signal
// view marks with red ticks (the only pure COLOR_ENVELOPE pixels of its
// waveform area, (28, 196) to (610, 386)); the saturator holds the ceiling.
TEST(ProcessorPictures, OvershootTicksFollowTheStage) {
    const shot::Image saturator = shot_of("Saturator");
    const shot::Image residual = shot_of("Residual");
    ASSERT_EQ(saturator.width, 1120u);
    ASSERT_EQ(residual.width, 1120u);
    EXPECT_EQ(count(saturator, COLOR_ENVELOPE, 28, 196, 610, 386), 0);
    EXPECT_GT(count(residual, COLOR_ENVELOPE, 28, 196, 610, 386), 20);
    // Both show the output band, and a second of audio fills the right third.
    for (const auto* image : {&saturator, &residual}) {
        EXPECT_GT(count(*image, COLOR_LEVEL, 420, 196, 610, 386), 2000);
        EXPECT_EQ(count(*image, COLOR_LEVEL, 28, 196, 350, 386), 0);
    }
}

} // namespace
} // namespace tarn::editor
