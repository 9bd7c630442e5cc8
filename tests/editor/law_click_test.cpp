// A click on the law picker inside the whole layout reaches the host as one
// gesture on `law`; a click away from the curves sends nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "control_rig.h"
#include "editor/draw_main.h"
#include "editor/main_geometry.h"
#include "editor/panel.h"
#include "editor/views/curve_points.h"
#include "editor/views/nearest_law.h"

namespace tarn::editor::test {
namespace {

// A whole point on (or `below` under) point i of a law's curve in the
// picker of the default window's saturator panel.
Point on_curve(dsp::SaturatorLaw law, std::size_t i, float below = 0.0f) {
    const Rect c = panel_content(main_geometry({0.0f, 0.0f, 1120.0f, 720.0f}).stage_panel);
    const Rect plot{c.left + 92.0f + 10.0f, c.top + 10.0f, c.right - 10.0f, c.bottom - 18.0f};
    const dsp::LimiterSettings s;
    const auto t = static_cast<float>(s.threshold), b = static_cast<float>(s.room);
    const PlotMap map{plot, t - 1.5f * b, t + 5.0f * b, t - 1.5f * b, t + 1.25f * b};
    LawCurve points;
    sample_curve(dsp::Shaper::symmetric(s.threshold, s.room, law), map.x_min, map.x_max, CurveHalf::positive, map,
                 points);
    return {std::floor(points[i].x), std::floor(points[i].y) + below};
}

TEST(LawPickerClick, SendsOneGestureOnLaw) {
    ControlRig rig;
    const auto draw = [&] { draw_main({0.0f, 0.0f, 1120.0f, 720.0f}, *rig.state, 48000.0f, {}); };
    const Point smooth = on_curve(dsp::SaturatorLaw::smooth, 100);
    rig.move(smooth.x, smooth.y, draw);
    rig.click(smooth.x, smooth.y, draw);
    const std::vector<Gesture> want = {{Gesture::begin, "law"}, {Gesture::set, "law", 1.0f}, {Gesture::end, "law"}};
    EXPECT_EQ(rig.sink.events, want);
    EXPECT_EQ(rig.params().saturator_law(), dsp::SaturatorLaw::smooth);

    rig.sink.events.clear();
    const Point away = on_curve(dsp::SaturatorLaw::smooth, 100, 13.0f);
    rig.click(away.x, away.y, draw);
    EXPECT_TRUE(rig.sink.events.empty());
}

}  // namespace
}  // namespace tarn::editor::test
