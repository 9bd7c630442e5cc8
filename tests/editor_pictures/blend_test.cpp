// Premultiplied colours drawn as premultiplied: fills, anti-aliased edges and
// text land where the blend computed by hand puts them, at scales 1 and 2.
#include <algorithm>

#include "editor/paint.h"
#include "view_rig.h"

namespace tarn::editor::test {
namespace {

// A premultiplied colour over an opaque one, per channel: the colour plus
// what lies beneath at one minus its opacity.
Rgba over(Color top, Color under) {
    const auto mix = [&](int t, int u) { return t + (u * (255 - top.a) + 127) / 255; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 255};
}

constexpr Rect panel{100.0f, 100.0f, 300.0f, 300.0f};

TEST(PremultipliedBlend, FillsOverAPanelMatchTheBlendByHand) {
    struct Case {
        const char* what;
        Color fill;
        int green; // the blended green channel, worked out apart
    } cases[] = {
        {"level at alpha 28 (straight blending gave 43)", with_alpha(COLOR_LEVEL, 28), 95},
        {"level at alpha 113", with_alpha(COLOR_LEVEL, 113), 163},
        {"background veil at 170", with_alpha(COLOR_BACKGROUND, 170), 11},
        {"envelope at 60", with_alpha(COLOR_ENVELOPE, 60), 32},
        {"opaque stage", COLOR_STAGE, 0xa4},
    };
    for (const float scale : {1.0f, 2.0f}) {
        for (const Case& c : cases) {
            ViewRig rig;
            const Picture p = rig.draw(
                [&] {
                    paint_rect(panel, 0.0f, COLOR_WINDOW, 0.0f, COLOR_WINDOW);
                    paint_rect({150.0f, 150.0f, 250.0f, 250.0f}, 0.0f, c.fill, 0.0f, c.fill);
                },
                scale);
            const Rgba want = over(c.fill, COLOR_WINDOW), got = p.at(200.0f, 200.0f);
            EXPECT_NEAR(got.r, want.r, 1)
                << c.what << " at " << scale << ": " << got << " for " << want;
            EXPECT_NEAR(got.g, want.g, 1)
                << c.what << " at " << scale << ": " << got << " for " << want;
            EXPECT_NEAR(got.b, want.b, 1)
                << c.what << " at " << scale << ": " << got << " for " << want;
            EXPECT_NEAR(got.g, c.green, 1) << c.what;
            EXPECT_EQ(p.at(120.0f, 120.0f), rgba(COLOR_WINDOW)) << c.what;
        }
    }
}

// Every pixel of the box lies, channel by channel, between the panel and
// `limit`; returns how many lie strictly between in the green channel.
int between(const Picture& p, Rect box, Rgba limit, const char* what) {
    const Rgba low = rgba(COLOR_WINDOW);
    int partial = 0;
    for (int y = int(box.top * p.scale); y < int(box.bottom * p.scale); ++y)
        for (int x = int(box.left * p.scale); x < int(box.right * p.scale); ++x) {
            const Rgba c = p.at_px(x, y);
            const bool inside = c.r >= low.r && c.r <= limit.r + 1 && c.g >= low.g &&
                                c.g <= limit.g + 1 && c.b >= low.b && c.b <= limit.b + 1;
            EXPECT_TRUE(inside) << what << " at " << p.scale << ": " << c << " at pixel (" << x
                                << ", " << y << "), beyond " << limit;
            if (!inside) return partial;
            partial += c.g > low.g + 1 && c.g < limit.g - 1;
        }
    return partial;
}

TEST(PremultipliedBlend, EdgesOfCirclesAndTextBlendNoBrighterThanTheirFill) {
    const Color dot = with_alpha(COLOR_LEVEL, 113);
    for (const float scale : {1.0f, 2.0f}) {
        ViewRig rig;
        const Picture p = rig.draw(
            [&] {
                paint_rect(panel, 0.0f, COLOR_WINDOW, 0.0f, COLOR_WINDOW);
                paint_circle({160.0f, 160.0f}, 20.0f, dot);
                paint_circle({240.0f, 160.0f}, 20.0f, COLOR_TEXT);
                paint_text({120.0f, 220.0f}, LEFT_TOP, "Release 150 ms", TEXT_BODY, COLOR_TEXT);
            },
            scale);
        EXPECT_EQ(p.at(160.0f, 160.0f), over(dot, COLOR_WINDOW));
        EXPECT_GT(
            between(p, {135.0f, 135.0f, 185.0f, 185.0f}, over(dot, COLOR_WINDOW), "faded circle"),
            0);
        EXPECT_GT(between(p, {215.0f, 135.0f, 265.0f, 185.0f}, rgba(COLOR_TEXT), "opaque circle"),
                  0);
        // Smooth glyph edges: many pixels part way between panel and ink.
        EXPECT_GT(between(p, {115.0f, 215.0f, 295.0f, 245.0f}, rgba(COLOR_TEXT), "text"), 40);
        EXPECT_GT(p.bright({115.0f, 215.0f, 295.0f, 245.0f}, 0xd0), 10) << "text reaches full ink";
    }
}

} // namespace
} // namespace tarn::editor::test
