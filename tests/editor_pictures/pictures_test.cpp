#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <stb/stb_image.h>

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

struct Picture {
    int width = 0, height = 0;
    std::string rgba;

    Rgb at(int x, int y) const {
        const auto* p = reinterpret_cast<const unsigned char*>(rgba.data()) + (std::size_t(y) * width + x) * 4;
        return {p[0], p[1], p[2]};
    }
    // The bright (text-coloured) pixels of a box: how many, and their bounds.
    struct Ink {
        int count = 0, left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    };
    Ink ink(int x0, int y0, int x1, int y1) const {
        Ink ink;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (at(x, y).g > 0xc0) {
                    ++ink.count;
                    ink.left = std::min(ink.left, x);
                    ink.top = std::min(ink.top, y);
                    ink.right = std::max(ink.right, x);
                    ink.bottom = std::max(ink.bottom, y);
                }
        return ink;
    }
};

// Runs tarn-shot once per argument list; each picture is kept for the rest of
// the run.
const Picture& shot(const std::string& args) {
    static std::map<std::string, Picture> pictures;
    if (auto it = pictures.find(args); it != pictures.end()) return it->second;
    const auto dir = std::filesystem::temp_directory_path() / ("tarn-pictures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto png = dir / ("shot" + std::to_string(pictures.size()) + ".png");
    const std::string command =
        std::string("'") + TARN_SHOT + "' --seconds 1 -o '" + png.string() + "' " + args + " > /dev/null";
    Picture picture;
    if (std::system(command.c_str()) == 0) {
        int channels = 0;
        unsigned char* data = stbi_load(png.c_str(), &picture.width, &picture.height, &channels, 4);
        if (data != nullptr) picture.rgba.assign(reinterpret_cast<char*>(data), std::size_t(picture.width) * picture.height * 4);
        stbi_image_free(data);
    }
    std::filesystem::remove_all(dir);
    return pictures.emplace(args, std::move(picture)).first->second;
}

constexpr Rgb background{0x08, 0x08, 0x08}, body{0x11, 0x11, 0x11}, grid{0x20, 0x20, 0x20};

// Points of the default 1120 x 720 window, in logical points, and what each
// shows: the panels of the main layout start at y 442 and end at 704.
struct Probe {
    int x, y;
    Rgb color;
    const char* what;
};
constexpr Probe probes[] = {
    {500, 200, background, "background above the panels"},
    {190, 710, background, "background below the panels"},
    {100, 600, body, "Level panel body"},
    {560, 600, body, "Envelope panel body"},
    {900, 600, body, "Stage panel body"},
    {190, 442, grid, "Level panel top border"},
    {16, 600, grid, "Level panel left border"},
    {190, 703, grid, "Level panel bottom border"},
    {1103, 600, grid, "Stage panel right border"},
    {378, 600, background, "gap between Level and Envelope"},
    {32, 459, {0xde, 0xde, 0xde}, "Level dot"},
    {400, 459, {0xd6, 0x2f, 0x2f}, "Envelope dot"},
    {764, 459, {0xe8, 0xa4, 0x40}, "Stage dot"},
};

}  // namespace

TEST(EditorPictures, DefaultWindowAtFixedPoints) {
    const Picture& p = shot("");
    ASSERT_EQ(p.width, 1120);
    ASSERT_EQ(p.height, 720);
    for (const auto& probe : probes) EXPECT_EQ(p.at(probe.x, probe.y), probe.color) << probe.what;
}

// The title "Level" in semibold 12.5, left-centre at (42, 459): ink from the
// L's stem at x 43 to the l at 67, cap height from 455 to 462; nothing in
// the rows just above and below.
TEST(EditorPictures, PanelTitleGlyphs) {
    const Picture& p = shot("");
    const auto ink = p.ink(36, 448, 80, 470);
    EXPECT_GT(ink.count, 40);
    EXPECT_EQ(ink.left, 43);
    EXPECT_EQ(ink.top, 456);
    EXPECT_EQ(ink.bottom, 462);
    EXPECT_NEAR(ink.right, 67, 1);
    for (int y = 456; y <= 462; ++y) EXPECT_GT(p.at(43, y).g, 0xc0) << "the L's stem at row " << y;
    EXPECT_EQ(p.ink(36, 440, 80, 455).count, 0);
    EXPECT_EQ(p.ink(36, 464, 80, 474).count, 0);
}

TEST(EditorPictures, ScaleTwoDoublesTheGeometry) {
    const Picture& p = shot("--scale 2");
    ASSERT_EQ(p.width, 2240);
    ASSERT_EQ(p.height, 1440);
    for (const auto& probe : probes) {
        // The 1-point border is two pixels wide: both sides of the doubled line.
        EXPECT_EQ(p.at(2 * probe.x, 2 * probe.y), probe.color) << probe.what;
        EXPECT_EQ(p.at(2 * probe.x + 1, 2 * probe.y + 1), probe.color) << probe.what;
    }
    const auto one = shot("").ink(36, 448, 80, 470);
    const auto two = p.ink(72, 896, 160, 940);
    EXPECT_NEAR(two.left, 2 * one.left, 2);
    EXPECT_NEAR(two.right, 2 * one.right, 3);
    EXPECT_NEAR(two.top, 2 * one.top, 2);
    EXPECT_NEAR(two.bottom, 2 * one.bottom, 3);
    EXPECT_GT(two.count, 3 * one.count);  // text rasterised at the scale, not magnified
}

// Between whole pixels: borders fall across two pixels, the rest scales.
TEST(EditorPictures, ScaleOneAndAHalf) {
    const Picture& p = shot("--scale 1.5");
    ASSERT_EQ(p.width, 1680);
    ASSERT_EQ(p.height, 1080);
    EXPECT_EQ(p.at(750, 300), background);
    EXPECT_EQ(p.at(150, 900), body);
    EXPECT_EQ(p.at(48, 688), (Rgb{0xde, 0xde, 0xde}));  // the Level dot at (32, 459)
    const auto one = shot("").ink(36, 448, 80, 470);
    const auto title = p.ink(54, 672, 120, 705);
    EXPECT_NEAR(title.left, 1.5 * one.left, 2);
    EXPECT_NEAR(title.right, 1.5 * one.right, 3);
    EXPECT_GT(title.count, 2 * one.count);
}

TEST(EditorPictures, TwoRunsGiveIdenticalPixels) {
    const Picture& first = shot("--set threshold=-6");
    const Picture& second = shot("--set threshold=-6.0");
    ASSERT_FALSE(first.rgba.empty());
    EXPECT_TRUE(first.rgba == second.rgba);
}

TEST(EditorPictures, StagePanelFollowsTheModeAndTheWindowStretches) {
    const auto saturator = shot("").ink(770, 448, 860, 470);
    const auto residual = shot("--set mode=Residual").ink(770, 448, 860, 470);
    EXPECT_NE(saturator.right, residual.right);  // "Saturator" and "Residual" differ in width

    const Picture& wide = shot("--size 1400x800");
    ASSERT_EQ(wide.width, 1400);
    EXPECT_EQ(wide.at(1383, 680), grid);  // the stage panel's right border at R - 17
    EXPECT_EQ(wide.at(100, 522), grid);   // panels top at B - 278
    EXPECT_EQ(wide.at(100, 510), background);
}

TEST(EditorPictures, BadArgumentsAreRefused) {
    for (const char* args : {"--set nothing=1", "--set threshold=loud", "--scale 0", "--size 10"}) {
        const std::string command = std::string("'") + TARN_SHOT + "' -o /dev/null " + args + " 2> /dev/null";
        EXPECT_NE(std::system(command.c_str()), 0) << args;
    }
}
