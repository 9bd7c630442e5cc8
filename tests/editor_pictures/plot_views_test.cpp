// The envelope view and the residual view drawn alone, probed where their
// marks must land: recovery labels and the 6-point rule, band bars at and
// above the threshold, and each topology's share curves.
#include <cmath>
#include <vector>

#include "editor/paint.h"
#include "editor/views/views.h"
#include "view_rig.h"

namespace tarn::editor::test {
namespace {

constexpr Color COLOR_LOW_BURST = rgb(0xf4b2aa);  // the 50 Hz curve

// Half a point down, so that the markers' rows land on pixel centres. Plot
// from (442, 582.5) to (712, 680.5) without band bars, 664 right with them.
constexpr Rect envelope_rect{400.0f, 560.5f, 720.0f, 700.5f};
constexpr float marker_y = 582.5f + 98.0f * 6.0f / 14.0f;  // half of 6 dB down

// 1 s in 400 points: 0 dB, 6 dB down from the burst's start (0.06 s) to
// `back` (a point after the burst's end at point 144), then 0 dB again;
// depth_db 0 keeps it flat.
std::vector<float> response(int back, float depth_db = -6.0f) {
    std::vector<float> gains(400, 1.0f);
    for (int i = 24; i < back; ++i) gains[i] = std::pow(10.0f, depth_db / 20.0f);
    return gains;
}

BurstResponse burst(int back_50hz, int back_2khz, float depth_50hz = -6.0f) {
    BurstResponse r;
    r.response_50hz = response(back_50hz, depth_50hz);
    r.response_2khz = response(back_2khz);
    r.step = 1.0f / 400.0f;
    r.duration = 1.0f;
    return r;
}

float marker_x(int point) { return 442.0f + 270.0f * (static_cast<float>(point) / 400.0f); }

bool reddish(Rgba c) { return c.r > 0x90 && c.g < 0x50 && c.b < 0x50; }
bool pinkish(Rgba c) { return c.r > 0x90 && c.g > 0x60 && c.b > 0x60 && c.r > c.g + 0x20; }

// Pixels of COLOR_LABEL's grey (the labels' text) in a box.
int label_ink(const Picture& p, Rect box) {
    int n = 0;
    for (float y = box.top; y < box.bottom; ++y)
        for (float x = box.left; x < box.right; ++x) {
            const Rgba c = p.at(x, y);
            n += c.g > 0x40 && std::abs(c.r - c.g) < 8 && std::abs(c.g - c.b) < 8;
        }
    return n;
}

struct Drawn {
    Picture picture;
    float joint_width = 0.0f, width_2khz = 0.0f;  // of the label texts
};

Drawn draw_envelope(const BurstResponse& r, std::optional<std::array<float, 3>> bands = std::nullopt,
                    float threshold = 1.0f, float scale = 1.0f) {
    ViewRig rig;
    Drawn d;
    d.picture = rig.draw([&] {
        draw_envelope_view(envelope_rect, r, threshold, bands);
        d.joint_width = measure_text("50 Hz = 2 kHz", {10.0f, Family::regular}).x;
        d.width_2khz = measure_text("2 kHz", {10.0f, Family::regular}).x;
    }, scale);
    return d;
}

TEST(EnvelopeViewPicture, MarkersMoreThanSixApartGetALabelEach) {
    const Drawn d = draw_envelope(burst(280, 200));
    const float x2 = marker_x(200), x50 = marker_x(280);
    // "2 kHz" ends 8 left of its marker, its 3-point stroke 4 to 14 left of the text.
    const float text_left = x2 - 8.0f - d.width_2khz;
    EXPECT_GT(label_ink(d.picture, {text_left, marker_y - 6.0f, x2 - 8.0f, marker_y + 6.0f}), 10);
    EXPECT_TRUE(reddish(d.picture.at(text_left - 9.0f, marker_y))) << d.picture.at(text_left - 9.0f, marker_y);
    // "50 Hz" starts 22 right of its marker, its stroke 4 to 14 left of that.
    EXPECT_GT(label_ink(d.picture, {x50 + 22.0f, marker_y - 6.0f, x50 + 60.0f, marker_y + 6.0f}), 10);
    EXPECT_TRUE(pinkish(d.picture.at(x50 + 13.0f, marker_y))) << d.picture.at(x50 + 13.0f, marker_y);
    // The markers themselves, each in its curve's colour.
    EXPECT_TRUE(reddish(d.picture.at(x2, marker_y)));
    EXPECT_TRUE(pinkish(d.picture.at(x50, marker_y)));
}

TEST(EnvelopeViewPicture, MarkersCloseTogetherShareOneLabel) {
    // 50 Hz 1.35 points right of 2 kHz, and 50 Hz left of it.
    for (const int back_50hz : {202, 190}) {
        const Drawn d = draw_envelope(burst(back_50hz, 200));
        const float x2 = marker_x(200);
        const float text_left = x2 - 8.0f - d.joint_width;
        EXPECT_GT(label_ink(d.picture, {text_left, marker_y - 6.0f, x2 - 8.0f, marker_y + 6.0f}), 20) << back_50hz;
        EXPECT_TRUE(pinkish(d.picture.at(text_left - 9.0f, marker_y))) << back_50hz;
        EXPECT_TRUE(reddish(d.picture.at(text_left - 23.0f, marker_y))) << back_50hz;
        EXPECT_EQ(label_ink(d.picture, {marker_x(back_50hz) + 22.0f, marker_y - 6.0f, 712.0f, marker_y + 6.0f}), 0)
            << "no second label";
    }
}

TEST(EnvelopeViewPicture, NoLabelUnlessBothResponsesHaveAMarker) {
    struct Case {
        const char* what;
        BurstResponse r;
    } cases[] = {{"50 Hz dips 0.2 dB", burst(280, 200, -0.2f)},
                 {"50 Hz has not come back", burst(400, 200)}};
    for (const Case& c : cases) {
        const Drawn d = draw_envelope(c.r);
        EXPECT_EQ(label_ink(d.picture, {442.0f, marker_y - 6.0f, marker_x(200) - 4.0f, marker_y + 6.0f}), 0) << c.what;
        EXPECT_TRUE(reddish(d.picture.at(marker_x(200), marker_y))) << c.what << ": the 2 kHz marker stays";
    }
}

TEST(EnvelopeViewPicture, BandBarsAgainstTheThreshold) {
    // Bars at 676, 688 and 700, 8 wide, from 582.5 to 680.5; the threshold
    // two thirds up, at 615.2. Low exactly at the threshold, mid above it,
    // high at 1.8 times it. The same at twice the pixels.
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        const Drawn d = draw_envelope(burst(280, 200), std::array<float, 3>{0.5f, 0.6f, 0.9f}, 0.5f, scale);
        const Picture& p = d.picture;
        EXPECT_EQ(p.at(680.0f, 650.0f), rgba(COLOR_LABEL)) << "at the threshold: not over it";
        EXPECT_EQ(p.at(680.0f, 605.0f), rgba(COLOR_WIDGET)) << "track above the fill";
        EXPECT_EQ(p.at(692.0f, 650.0f), rgba(COLOR_ENVELOPE));
        EXPECT_EQ(p.at(692.0f, 608.0f), rgba(COLOR_ENVELOPE)) << "filled to 0.8 of the height, 602.1";
        EXPECT_EQ(p.at(692.0f, 598.0f), rgba(COLOR_WIDGET));
        EXPECT_EQ(p.at(704.0f, 588.0f), rgba(COLOR_ENVELOPE)) << "full from 1.5 times the threshold";
        // The threshold tick reaches a point beyond each bar.
        for (const float x : {675.5f, 684.5f, 699.5f, 708.5f}) EXPECT_GT(p.at(x, 615.0f).g, 0x60) << x;
        EXPECT_EQ(p.at(686.0f, 615.0f), rgba(COLOR_BACKGROUND)) << "between the ticks";
    }
    // Without band levels, the plot runs on to 712 and no bar is drawn.
    const Picture plain = draw_envelope(burst(280, 200)).picture;
    EXPECT_EQ(plain.at(704.0f, 650.0f), rgba(COLOR_BACKGROUND));
}

// The residual view: plot from (768, 568) to (1082, 682), 314 x 114.
constexpr Rect residual_rect{760.0f, 560.0f, 1090.0f, 700.0f};

float x_of_hz(float f) { return 768.0f + 314.0f * std::log(f / 20.0f) / std::log(1000.0f); }
float y_of_share(float share) { return 682.0f - 114.0f * share; }

// The brightest green in a column within 3 points of y: a full COLOR_STAGE
// curve has 0xa4, a dimmed one less, nothing there the background's 0x08.
int curve_green(const Picture& p, float x, float y) {
    int g = 0;
    for (float dy = -3.0f; dy <= 3.0f; ++dy) g = std::max(g, p.at(x, y + dy).g);
    return g;
}

Picture draw_residual(dsp::ResidualTopology topology, double cutoff1, double cutoff2, float fs = 48000.0f) {
    dsp::LimiterSettings s;
    s.residual = true;
    s.topology = topology;
    s.cutoff1 = cutoff1;
    s.cutoff2 = cutoff2;
    ViewRig rig;
    return rig.draw([&] { draw_residual_view(residual_rect, s, fs); });
}

TEST(ResidualViewPicture, EachTopologyDrawsItsShareCurves) {
    using Top = dsp::ResidualTopology;
    // At 150 Hz against cut-offs of 150 and 600 Hz: one pole 0.7071 (y 601.4),
    // twice applied 0.9142 (577.8), the second slice 0.9701 (571.4).
    const float x = x_of_hz(150.0f);
    const float one = y_of_share(0.70710677f), twice = y_of_share(0.91421354f);
    const float slice = y_of_share(0.97014f);
    enum Level { none, dim, full };
    const auto level = [](int g) { return g >= 0x98 ? full : g >= 0x40 ? dim : none; };
    struct Case {
        Top topology;
        Level at_one, at_twice, at_slice;
    } cases[] = {{Top::single, full, none, none}, {Top::series, dim, full, none}, {Top::cascade, full, none, dim}};
    for (const Case& c : cases) {
        const Picture p = draw_residual(c.topology, 150.0, 600.0);
        EXPECT_EQ(level(curve_green(p, x, one)), c.at_one) << int(c.topology);
        EXPECT_EQ(level(curve_green(p, x, twice)), c.at_twice) << int(c.topology);
        EXPECT_EQ(level(p.at(x, slice).g), c.at_slice) << int(c.topology);
    }
    // The flat line of Cascade's instantaneous part along the top.
    EXPECT_GT(draw_residual(Top::cascade, 150.0, 600.0).at(900.0f, 568.0f).g,
              draw_residual(Top::single, 150.0, 600.0).at(900.0f, 568.0f).g);
}

TEST(ResidualViewPicture, EqualCurvesWhenTheSecondCutOffIsLower) {
    const Picture lower = draw_residual(dsp::ResidualTopology::cascade, 400.0, 90.0);
    const Picture same = draw_residual(dsp::ResidualTopology::cascade, 400.0, 400.0);
    EXPECT_TRUE(lower.pixels == same.pixels);
}

TEST(ResidualViewPicture, CutOffsAtOrAboveTheBoundDrawAsTheBound) {
    const Picture bound = draw_residual(dsp::ResidualTopology::single, 0.249 * 44100.0, 600.0, 44100.0f);
    for (const double cutoff : {12000.0, 30000.0}) {
        const Picture p = draw_residual(dsp::ResidualTopology::single, cutoff, 600.0, 44100.0f);
        EXPECT_TRUE(p.pixels == bound.pixels) << cutoff;
    }
}

}  // namespace
}  // namespace tarn::editor::test
