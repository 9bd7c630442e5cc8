#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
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
const Picture& shot(const std::string& args, const std::string& env = "") {
    static std::map<std::string, Picture> pictures;
    const std::string key = env + "|" + args;
    if (auto it = pictures.find(key); it != pictures.end()) return it->second;
    const auto dir = std::filesystem::temp_directory_path() / ("tarn-pictures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto png = dir / ("shot" + std::to_string(pictures.size()) + ".png");
    const std::string command =
        env + " '" + TARN_SHOT + "' --seconds 1 -o '" + png.string() + "' " + args + " > /dev/null";
    Picture picture;
    if (std::system(command.c_str()) == 0) {
        int channels = 0;
        unsigned char* data = stbi_load(png.c_str(), &picture.width, &picture.height, &channels, 4);
        if (data != nullptr) picture.rgba.assign(reinterpret_cast<char*>(data), std::size_t(picture.width) * picture.height * 4);
        stbi_image_free(data);
    }
    std::filesystem::remove_all(dir);
    return pictures.emplace(key, std::move(picture)).first->second;
}

constexpr Rgb background{0x08, 0x08, 0x08}, body{0x11, 0x11, 0x11}, grid{0x20, 0x20, 0x20};
constexpr Rgb widget{0x1a, 0x1a, 0x1a}, line{0x33, 0x33, 0x33}, disabled{0x4e, 0x4e, 0x4e}, text{0xea, 0xea, 0xea};
constexpr Rgb level{0xde, 0xde, 0xde}, envelope{0xd6, 0x2f, 0x2f}, stage{0xe8, 0xa4, 0x40};

// The box of the pixels that match a test, or right = -1 when none does.
template <typename Match>
Picture::Ink bounds(const Picture& p, int x0, int y0, int x1, int y1, Match match) {
    Picture::Ink ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (match(p.at(x, y))) {
                ++ink.count;
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

bool reddish(Rgb c) { return c.r - c.g > 0x40 && c.g < 0x60; }
bool greyish(Rgb c) { return c.r > 0x30 && c.r == c.g && c.g == c.b; }

// Points of the default 1120 x 720 window, in logical points, and what each
// shows: the panels of the main layout start at y 442 and end at 704.
struct Probe {
    int x, y;
    Rgb color;
    const char* what;
};
constexpr Probe probes[] = {
    {500, 124, background, "background between the strip and the views"},
    {190, 710, background, "background below the panels"},
    {100, 690, body, "Level panel body"},
    {560, 465, body, "Envelope panel body"},
    {900, 465, body, "Stage panel body"},
    {190, 442, grid, "Level panel top border"},
    {16, 600, grid, "Level panel left border"},
    {190, 703, grid, "Level panel bottom border"},
    {1103, 600, grid, "Stage panel right border"},
    {378, 600, background, "gap between Level and Envelope"},
    {32, 459, level, "Level dot"},
    {400, 459, envelope, "Envelope dot"},
    {764, 459, stage, "Stage dot"},
    {383, 600, background, "gap left of the Envelope panel (from 384.44)"},
    {386, 600, body, "Envelope panel body right of its left edge"},
    {746, 600, background, "gap left of the stage panel (from 747.56)"},
    {749, 600, body, "stage panel body right of its left edge"},
    {1000, 21, line, "Listen bar top border"},
    {930, 26, text, "Listen bar: Output selected"},
    {1050, 26, body, "Listen bar: Removed not selected"},
    {700, 46, line, "Stage bar bottom border"},
    {610, 26, stage, "Stage bar: Saturator selected"},
    {65, 522, body, "Drive dial body at its centre"},
    {65, 501, grid, "Drive track at the top (value 0: no arc)"},
    {147, 501, level, "Threshold arc at the top (value above one half)"},
    {229, 501, grid, "Buffer track at the top (value under one half)"},
    {40, 582, stage, "Law bar: Tanh selected"},
    {352, 666, widget, "out_follow switch off: track"},
    {694, 459, envelope, "env_on switch on: track"},
    {405, 478, envelope, "Detector bar: Peak hold selected"},
    {100, 60, background, "between the header and the strip"},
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
    EXPECT_EQ(p.at(750, 186), background);  // (500, 124), between the strip and the views
    EXPECT_EQ(p.at(150, 1035), body);  // the Level panel at (100, 690), under its rows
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
    EXPECT_EQ(wide.at(1300, 21), line) << "the Listen bar's top border, 206 left of R";
    EXPECT_EQ(wide.at(1210, 26), text) << "its Output segment";
    EXPECT_EQ(wide.at(460, 700), body) << "the Level panel to 16 + 0.335 x 1344";
    EXPECT_EQ(wide.at(470, 700), background);
}

TEST(EditorPictures, BadArgumentsAreRefused) {
    for (const char* args : {"--set nothing=1", "--set threshold=loud", "--scale 0", "--size 10"}) {
        const std::string command = std::string("'") + TARN_SHOT + "' -o /dev/null " + args + " 2> /dev/null";
        EXPECT_NE(std::system(command.c_str()), 0) << args;
    }
}

// The header: the logo's mark in the accent red inside its 20-point box, the
// divider at logo right + 9, the title's ink from logo right + 18.
TEST(EditorPictures, HeaderLogoDividerAndTitle) {
    const Picture& p = shot("");
    const auto mark = bounds(p, 0, 0, 200, 66, [](Rgb c) { return c.r > 0x90 && c.g < 0x50; });
    EXPECT_GT(mark.count, 100);
    EXPECT_GE(mark.left, 16);
    EXPECT_GE(mark.top, 24);
    EXPECT_LE(mark.bottom, 43);
    const auto white = bounds(p, 16, 20, 88, 48, [](Rgb c) { return c.r > 0xc0 && c.g > 0xc0; });
    EXPECT_GT(white.count, 30) << "the wordmark";
    EXPECT_LE(white.right, 87);
    EXPECT_GT(p.at(96, 34).r, background.r) << "divider at x 96.3";
    EXPECT_EQ(p.at(96, 18), background);
    EXPECT_EQ(p.at(96, 50), background);
    const auto title = p.ink(100, 10, 200, 60);
    EXPECT_NEAR(title.left, 107, 2);  // "TARN" from x 105.3, its T's bar
}

// Level rows: the values end at the content's right edge (360.44), the
// ceiling's in the envelope red, the "at the output" note 8 left of it.
TEST(EditorPictures, LevelPanelReadouts) {
    const Picture& p = shot("--set threshold=-6 --set buffer=2");
    const auto untouched = p.ink(250, 620, 365, 633);
    EXPECT_NEAR(untouched.right, 359, 1);
    const auto ceiling = bounds(p, 250, 640, 365, 653, reddish);
    EXPECT_GT(ceiling.count, 40);
    EXPECT_NEAR(ceiling.right, 359, 1);
    const auto note = bounds(p, 150, 640, ceiling.left - 2, 653, greyish);
    EXPECT_GT(note.count, 40);
    EXPECT_NEAR(note.right, ceiling.left - 10, 2);  // 8, and the glyphs' side bearings
    // Other values, other texts; the same places.
    const Picture& q = shot("--set threshold=-12.5 --set buffer=0.5");
    EXPECT_NE(p.rgba, q.rgba);
    EXPECT_NEAR(bounds(q, 250, 640, 365, 653, reddish).right, 359, 1);
}

// Off, the envelope's section greys: the detector bar's selection, the
// knobs' arcs and texts; its view is veiled with the background at 170/255.
TEST(EditorPictures, EnvelopeOffVeilsTheView) {
    const Picture& on = shot("");
    const Picture& off = shot("--set env_on=Off");
    EXPECT_EQ(off.at(405, 478), disabled);
    EXPECT_EQ(off.at(712, 459), widget) << "the switch's track off, right of the thumb";
    for (const auto& [x, y] : {std::pair{400, 610}, {560, 650}, {720, 690}, {500, 620}}) {
        const Rgb under = on.at(x, y), veiled = off.at(x, y);
        EXPECT_NEAR(veiled.g, 5.0 + under.g / 3.0, 2.0) << x << "," << y;
    }
    EXPECT_EQ(off.at(560, 602), body) << "the veil starts at the view's top, y0 + 132";
}

TEST(EditorPictures, ResidualPanelWarningAndCascadeSpan) {
    const Picture& saturator = shot("");
    const Picture& single = shot("--set mode=Residual");
    const Picture& cascade = shot("--set mode=Residual --set topology=Cascade");
    // "⚠ ceiling not held" ends at R - 30 on the panel's title line.
    const auto warning = bounds(single, 960, 450, 1100, 468, reddish);
    EXPECT_GT(warning.count, 40);
    EXPECT_NEAR(warning.right, 1089, 1);
    EXPECT_EQ(bounds(saturator, 960, 450, 1100, 468, reddish).count, 0);
    // The span "-1.5 → 4.5 dBFS" ends at the content's right edge, on the bar's line.
    const auto span = bounds(cascade, 1000, 480, 1100, 494, greyish);
    EXPECT_GT(span.count, 20);
    EXPECT_NEAR(span.right, 1091, 1);
    EXPECT_EQ(bounds(single, 1000, 480, 1100, 494, greyish).count, 0);
    // Cascade adds the second cut-off and the step knobs.
    EXPECT_EQ(single.at(878, 533), body);
    EXPECT_EQ(cascade.at(878, 533), grid) << "the second cut-off's track at the top of its dial";
    EXPECT_EQ(cascade.at(930, 478), stage) << "Cascade selected";
}

// A cache that names a newer release shows the badge 8 right of the version,
// 18 tall from cy - 5; the cache is all the check reads (its server is on
// loopback).
TEST(EditorPictures, UpdateBadgeWhenANewerReleaseIsCached) {
    const auto home = std::filesystem::temp_directory_path() / ("tarn-badge-" + std::to_string(::getpid()));
    const auto dir = home / ".cache" / "Orvo Labs" / "Tarn";
    std::filesystem::create_directories(dir);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch()).count();
    std::ofstream(dir / "update.json") << "{\"checked\":" << now << ",\"latest\":\"0.1.10\"}";
    const std::string env = "env -u XDG_CACHE_HOME HOME='" + home.string() + "'";
    const Picture& p = shot("--update-cache", env);
    const Picture& plain = shot("");
    std::filesystem::remove_all(home);
    const auto badge = bounds(p, 300, 20, 500, 50, [](Rgb c) { return c == stage; });
    ASSERT_GT(badge.count, 300);
    EXPECT_EQ(badge.top, 29);
    EXPECT_EQ(badge.bottom, 46);
    const auto version = bounds(plain, 280, 30, 340, 44, greyish);
    EXPECT_GE(badge.left - version.right, 8);  // 8 from the text's rectangle, a little more from its ink
    EXPECT_LE(badge.left - version.right, 11);
    EXPECT_GT(bounds(p, badge.left, 29, badge.right, 47, [](Rgb c) { return c.r < 0x30; }).count, 20)
        << "the dark text on it";
    EXPECT_EQ(bounds(plain, 300, 20, 500, 50, [](Rgb c) { return c == stage; }).count, 0);
}

// Per band: attack and periods; Peak hold: attack, hold and release.
TEST(EditorPictures, DetectorChoosesTheEnvelopeKnobs) {
    const Picture& peak = shot("");
    const Picture& bands = shot("--set detector=Per\\ band");
    EXPECT_NE(peak.at(597, 533), body) << "the release knob's dial, third in the row";
    EXPECT_EQ(bands.at(597, 533), body);
    EXPECT_NE(bands.at(515, 533), body) << "the periods knob, second";
    EXPECT_EQ(bands.at(560, 478), envelope) << "Per band selected";
}
