// The transfer view and the law picker drawn alone, probed where their marks
// must land: the trail's fading alpha, the input marker, the negative-crest
// curve, and the picker's nearest-law rule, hover name and click result.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "editor/views/curve_points.h"
#include "editor/views/nearest_law.h"
#include "editor/views/transfer_marks.h"
#include "editor/views/views.h"
#include "view_rig.h"

namespace tarn::editor::test {
namespace {

// The transfer view at its place in the default window: plot from (676, 166)
// to (944, 404), x from 0 to 2C, y from 0 to 1.45C.
constexpr Rect transfer_rect{660.0f, 130.0f, 960.0f, 430.0f};
const dsp::LimiterSettings defaults;
const float ceiling = static_cast<float>(defaults.threshold + defaults.room);
const PlotMap transfer_map{{676.0f, 166.0f, 944.0f, 404.0f}, 0.0f, 2.0f * ceiling, 0.0f, 1.45f * ceiling};

// What a dot of COLOR_LEVEL at `alpha` over `under` gives, per channel: the
// premultiplied colour plus what lies beneath at one minus its opacity.
Rgba over(Rgba under, std::uint8_t alpha) {
    const Color dot = with_alpha(COLOR_LEVEL, alpha);
    const auto mix = [&](int top, int bottom) { return top + (bottom * (255 - alpha) + 127) / 255; };
    return {mix(dot.r, under.r), mix(dot.g, under.g), mix(dot.b, under.b), 255};
}

void expect_near(Rgba got, Rgba want, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what << ": " << got << " for " << want;
    EXPECT_NEAR(got.g, want.g, tolerance) << what << ": " << got << " for " << want;
    EXPECT_NEAR(got.b, want.b, tolerance) << what << ": " << got << " for " << want;
}

MeterRecord operating_point(float stage_in) {
    MeterRecord r;
    r.input_max = stage_in;
    r.input_min = -stage_in;
    r.stage_in_peak = stage_in;
    r.stage_out_max = 0.3f;  // clear of the curve and the captions
    r.stage_out_min = -0.3f;
    return r;
}

TEST(TransferViewPicture, TrailFadesWithAgeAndTheMarkerFollowsTheInput) {
    // 90 records, silent but for four: k = 89 (oldest), 60, 30 and 0 (newest).
    struct Dot {
        std::size_t k;
        float level;
        std::uint8_t alpha;
    } dots[] = {{89, 0.1f, 0}, {60, 0.5f, 28}, {30, 0.6f, 113}, {0, 0.7f, 255}};
    ViewRig empty, full;
    for (std::size_t j = 0; j < TRAIL_RECORDS; ++j) {
        const std::size_t k = TRAIL_RECORDS - 1 - j;
        MeterRecord r = operating_point(0.0f);
        for (const Dot& d : dots)
            if (d.k == k) r = operating_point(d.level);
        if (k == 0) r.input_max = 3.0f;  // driven input above 2C; the envelope took it to 0.7
        full.push(r);
    }
    const auto draw = [](ViewRig& rig) {
        return rig.draw([&] { draw_transfer_view(transfer_rect, rig.state(), defaults); });
    };
    const Picture before = draw(empty), after = draw(full);
    for (const Dot& d : dots) {
        const Point at = transfer_map.at(d.level, 0.3f);
        expect_near(after.at(at.x, at.y), over(before.at(at.x, at.y), d.alpha), 2, "trail dot");
    }
    // The triangle pinned to the plot's right edge, the envelope's line to the
    // stage input's level, and its dot there.
    EXPECT_EQ(after.at(944.0f, 412.0f), rgba(COLOR_LABEL));
    EXPECT_EQ(before.at(944.0f, 412.0f), rgba(COLOR_WINDOW)) << "no marker on an empty history";
    const float stage_x = transfer_map.x(0.7f);
    for (const float x : {stage_x, (stage_x + 944.0f) / 2.0f}) {
        expect_near(after.at(x, 409.0f), rgba(COLOR_ENVELOPE), 40, "envelope line");
        EXPECT_EQ(before.at(x, 409.0f), rgba(COLOR_WINDOW));
    }
}

TEST(TransferViewPicture, NegativeCrestsOnlyForAnAsymmetricSaturator) {
    struct Case {
        double asymmetry;
        bool residual, crest_drawn;
    } cases[] = {{1.0, false, true}, {0.0, false, false}, {1.0, true, false}};
    // Far right of the knee, where the folded negative half lies under the
    // positive curve inside the buffer band.
    const float x = 1.7f;
    const auto negative = dsp::Shaper::asymmetric(defaults.threshold, defaults.room, 1.0, defaults.law);
    const Point at = transfer_map.at(x, static_cast<float>(-negative.shape(-x)));
    ViewRig rig;
    const Rgba band = rig.draw([&] { draw_transfer_view(transfer_rect, rig.state(), defaults); }).at(at.x, at.y);
    for (const Case& c : cases) {
        dsp::LimiterSettings s;
        s.asymmetry = c.asymmetry;
        s.residual = c.residual;
        const Rgba got = rig.draw([&] { draw_transfer_view(transfer_rect, rig.state(), s); }).at(at.x, at.y);
        EXPECT_EQ(got != band, c.crest_drawn) << c.asymmetry << (c.residual ? " residual" : " saturator");
        if (c.crest_drawn) {
            EXPECT_GT(got.g, 0x50) << got;
        }
    }
}

// The law picker in its own rectangle: plot from (860, 480) to (1080, 682).
constexpr Rect picker_rect{850.0f, 470.0f, 1090.0f, 700.0f};

// A whole point (the toolkit floors the pointer) `below` under point i of a
// law's curve.
Point under_law(dsp::SaturatorLaw law, std::size_t i, float below = 0.0f) {
    const auto t = static_cast<float>(defaults.threshold), b = static_cast<float>(defaults.room);
    const PlotMap map{{860.0f, 480.0f, 1080.0f, 682.0f}, t - 1.5f * b, t + 5.0f * b, t - 1.5f * b, t + 1.25f * b};
    LawCurve points;
    sample_curve(dsp::Shaper::symmetric(defaults.threshold, defaults.room, law), map.x_min, map.x_max,
                 CurveHalf::positive, map, points);
    return {std::floor(points[i].x), std::floor(points[i].y) + below};
}

fw::EditorEvent pointer(fw::EditorEvent::Kind kind, Point at) {
    fw::EditorEvent e;
    e.kind = kind;
    e.x = at.x;
    e.y = at.y;
    return e;
}

struct PickerRun {
    std::vector<std::optional<int>> results;  // one per frame
    Picture picture;                          // of the last frame
};

// Moves the pointer to `at`, holds it there a frame, then (when click)
// presses and releases the primary button there.
PickerRun run_picker(const dsp::LimiterSettings& s, Point at, bool click) {
    using Kind = fw::EditorEvent::Kind;
    ViewRig rig;
    PickerRun run;
    ViewRig::Steps steps = {{pointer(Kind::Motion, at)}, {pointer(Kind::Motion, at)}};
    if (click) {
        steps.push_back({pointer(Kind::ButtonDown, at)});
        steps.push_back({pointer(Kind::ButtonUp, at)});
    }
    run.picture = rig.draw([&] { run.results.push_back(draw_law_picker(picker_rect, rig.state(), s)); }, 1.0f, steps);
    return run;
}

// Bright grey pixels (the hover name's COLOR_TEXT, not a curve's colour)
// where the hover name of a pointer at `at` is drawn.
int hover_name_ink(const Picture& p, Point at) {
    int n = 0;
    for (float y = at.y - 22.0f; y < at.y - 8.0f; ++y)
        for (float x = at.x + 8.0f; x < at.x + 60.0f; ++x) {
            const Rgba c = p.at(x, y);
            n += c.g > 0x90 && std::abs(c.r - c.b) < 20;
        }
    return n;
}

TEST(LawPickerPicture, AClickPicksTheNearestLawOnceWithinTenPoints) {
    using L = dsp::SaturatorLaw;
    // At point 100 the smooth law runs about 7 points under the soft knee,
    // the lowest of the others; under the threshold (point 10) all four
    // laws are the identity.
    struct Case {
        const char* what;
        L current;
        Point at;
        std::optional<int> picked;
        bool hover_name;
    } cases[] = {
        {"on another law's curve", L::tanh, under_law(L::smooth, 100), 3, true},
        {"8 under it", L::tanh, under_law(L::smooth, 100, 8.0f), 3, true},
        {"on the current law: set again", L::smooth, under_law(L::smooth, 100), 3, false},
        {"under the threshold all laws tie: the first", L::firm_knee, under_law(L::firm_knee, 10), 0, true},
        {"13 under every curve", L::tanh, under_law(L::smooth, 100, 13.0f), std::nullopt, false},
    };
    for (const Case& c : cases) {
        dsp::LimiterSettings s;
        s.law = c.current;
        const PickerRun run = run_picker(s, c.at, true);
        ASSERT_EQ(run.results.size(), 4u);
        for (std::size_t i = 0; i + 1 < run.results.size(); ++i) EXPECT_FALSE(run.results[i]) << c.what;
        EXPECT_EQ(run.results.back(), c.picked) << c.what;
        EXPECT_EQ(hover_name_ink(run.picture, c.at) > 0, c.hover_name) << c.what;
    }
}

TEST(LawPickerPicture, HoverAloneNamesTheLawButPicksNothing) {
    const Point at = under_law(dsp::SaturatorLaw::soft_knee, 100);
    const PickerRun run = run_picker(dsp::LimiterSettings{}, at, false);
    for (const auto& r : run.results) EXPECT_FALSE(r);
    EXPECT_GT(hover_name_ink(run.picture, at), 10);
}

}  // namespace
}  // namespace tarn::editor::test
