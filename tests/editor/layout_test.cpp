#include <gtest/gtest.h>

#include <string>

#include "editor/main_geometry.h"
#include "editor/paint.h"
#include "editor/panel.h"
#include "editor/theme/palette.h"
#include "editor/widgets/knob.h"
#include "plugin/tarn_params.h"
#include "imgui_fixture.h"

using namespace tarn::editor;

TEST(AnchoredRect, PutsTheNamedPointOfTheRectangleOnThePosition) {
    const Point pos{100.0f, 50.0f};
    struct Case {
        Anchor anchor;
        Rect rect;
    } cases[] = {
        {LEFT_TOP, {100, 50, 140, 62}},      {LEFT_CENTRE, {100, 44, 140, 56}},
        {LEFT_BOTTOM, {100, 38, 140, 50}},   {CENTRE_CENTRE, {80, 44, 120, 56}},
        {RIGHT_CENTRE, {60, 44, 100, 56}},   {RIGHT_BOTTOM, {60, 38, 100, 50}},
        {{HAnchor::centre, VAnchor::top}, {80, 50, 120, 62}},
    };
    for (const auto& c : cases) EXPECT_EQ(anchored_rect(pos, c.anchor, 40.0f, 12.0f), c.rect);
}

TEST(PaintText, ReturnsTheMeasuredRectangleAtItsAnchor) {
    test::ImGuiFrame frame;
    const FontStyle font{12.5f, Family::semibold};
    const Point size = measure_text("Envelope", font);
    EXPECT_GT(size.x, 40.0f);
    EXPECT_FLOAT_EQ(size.y, 12.5f);  // one line: the size in points, at any scale
    const Rect r = paint_text({200.0f, 17.0f}, RIGHT_CENTRE, "Envelope", font, COLOR_TEXT);
    EXPECT_EQ(r, anchored_rect({200.0f, 17.0f}, RIGHT_CENTRE, size.x, size.y));
    EXPECT_NEAR(measure_text("TARN", {26.0f, Family::semibold}).x,
                2.0f * measure_text("TARN", {13.0f, Family::semibold}).x, 1.0f);
}

// Every listed (family, size) has a font of its own rasterised at the scale;
// another size takes the nearest of its family.
TEST(Fonts, EachStyleFindsItsOwnFace) {
    test::ImGuiFrame frame(2.0f);
    for (const float size : REGULAR_SIZES) EXPECT_EQ(find_font({size, Family::regular})->FontSize, 2.0f * size);
    for (const float size : SEMIBOLD_SIZES) EXPECT_EQ(find_font({size, Family::semibold})->FontSize, 2.0f * size);
    EXPECT_NE(find_font({12.0f, Family::regular}), find_font({12.0f, Family::semibold}));
    EXPECT_EQ(find_font({25.0f, Family::semibold}), find_font({26.0f, Family::semibold}));
    EXPECT_EQ(find_font(TEXT_BODY), ImGui::GetIO().Fonts->Fonts[0]);  // the toolkit's default font
    EXPECT_EQ(find_font(TEXT_SMALL)->FontSize, 22.0f);
}

TEST(PaintText, LaysOutTheSameAtEveryScale) {
    float widths[3] = {};
    const float scales[3] = {1.0f, 1.5f, 2.0f};
    for (int i = 0; i < 3; ++i) {
        test::ImGuiFrame frame(scales[i]);
        widths[i] = measure_text("Zero latency limiter", {14.0f, Family::regular}).x;
    }
    EXPECT_NEAR(widths[1], widths[0], 1.5f);
    EXPECT_NEAR(widths[2], widths[0], 1.5f);
}

TEST(DrawPanel, ReturnsTheContentRectangle) {
    test::ImGuiFrame frame;
    EXPECT_EQ(draw_panel({16, 442, 372.44f, 704}, "Level", COLOR_LEVEL), (Rect{28, 474, 360.44f, 694}));
    EXPECT_EQ(panel_content({0, 0, 24, 42}), (Rect{12, 32, 12, 32}));
}

TEST(MainGeometry, DefaultWindow) {
    const MainGeometry g = main_geometry({0, 0, 1120, 720});
    EXPECT_EQ(g.header_centre, 34.0f);
    EXPECT_EQ(g.strip, (Rect{16, 66, 1104, 118}));
    EXPECT_EQ(g.views, (Rect{16, 130, 1104, 430}));
    EXPECT_EQ(g.level_panel.top, 442.0f);
    EXPECT_EQ(g.level_panel.bottom, 704.0f);
    EXPECT_FLOAT_EQ(g.level_panel.width(), 356.44f);
    EXPECT_FLOAT_EQ(g.envelope_panel.left, 384.44f);
    EXPECT_FLOAT_EQ(g.envelope_panel.width(), 351.12f);
    EXPECT_FLOAT_EQ(g.stage_panel.left, 747.56f);
    EXPECT_EQ(g.stage_panel.right, 1104.0f);
    // The views: the transfer view square, the meters 132 wide, 12 apart.
    EXPECT_EQ(g.signal_view, (Rect{16, 130, 648, 430}));
    EXPECT_EQ(g.transfer_view, (Rect{660, 130, 960, 430}));
    EXPECT_EQ(g.meters, (Rect{972, 130, 1104, 430}));
    // The header: logo 20 tall, the two bars 26 tall on the centre line.
    EXPECT_EQ(g.logo.left, 16.0f);
    EXPECT_EQ(g.logo.top, 24.0f);
    EXPECT_EQ(g.logo.bottom, 44.0f);
    EXPECT_FLOAT_EQ(g.logo.width(), 71.3176f);
    EXPECT_EQ(g.listen_bar, (Rect{914, 21, 1104, 47}));
    EXPECT_EQ(g.stage_bar, (Rect{598, 21, 838, 47}));
}

TEST(MainGeometry, StretchesWithTheWindow) {
    const MainGeometry g = main_geometry({10, 20, 1610, 1020});
    EXPECT_EQ(g.level_panel.top, 742.0f);
    EXPECT_EQ(g.level_panel.left, 26.0f);
    EXPECT_FLOAT_EQ(g.level_panel.width(), 0.335f * 1544.0f);
    EXPECT_FLOAT_EQ(g.envelope_panel.width(), 0.33f * 1544.0f);
    EXPECT_EQ(g.stage_panel.right, 1594.0f);
    EXPECT_EQ(g.views.bottom, 730.0f);
    // A views band taller than 360: the transfer view stays 360 wide and the
    // signal view takes the rest.
    EXPECT_EQ(g.transfer_view, (Rect{1090, 150, 1450, 730}));
    EXPECT_EQ(g.signal_view, (Rect{26, 150, 1078, 730}));
    EXPECT_EQ(g.meters.left, 1462.0f);
}

// At the plug-in's minimum window every control fits its panel and the header
// keeps the title clear of the Stage bar's caption; one point narrower the
// Level panel's knob row does not fit.
TEST(MainGeometry, EveryControlFitsTheMinimumWindow) {
    test::ImGuiFrame frame;
    const auto params = tarn::TarnParams::create();
    const float w = static_cast<float>(params->editor_window().min_width);
    const float h = static_cast<float>(params->editor_window().min_height);
    const auto row = [](int knobs) { return static_cast<float>(knobs) * KNOB_WIDTH + static_cast<float>(knobs - 1) * 8.0f; };
    const MainGeometry g = main_geometry({0, 0, w, h});
    EXPECT_GE(panel_content(g.level_panel).width(), row(4));
    EXPECT_GE(panel_content(g.envelope_panel).width(), row(3));
    EXPECT_GE(panel_content(g.stage_panel).width(), row(3));
    EXPECT_GE(panel_content(g.stage_panel).width(), 92.0f + 100.0f) << "the asymmetry knob and the law picker";
    EXPECT_LT(panel_content(main_geometry({0, 0, w - 1.0f, h}).level_panel).width(), row(4));
    EXPECT_GE(g.views.height(), 140.0f);
    // Title, subtitle, version and a badge for "0.10.10", as the header lays them out.
    float x = g.logo.right + 18.0f;
    x += measure_text("TARN", {26.0f, Family::semibold}).x + 12.0f;
    x += measure_text("Zero latency limiter", {14.0f, Family::regular}).x + 10.0f;
    x += measure_text("0.1.2", {11.0f, Family::regular}).x + 8.0f;
    x += measure_text("\u2191 0.10.10", {11.5f, Family::regular}).x + 14.0f;
    EXPECT_LT(x + 8.0f, g.stage_bar.left - 10.0f - measure_text("Stage", {12.0f, Family::regular}).x);
}
