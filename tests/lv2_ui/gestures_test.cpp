// The editor's gestures as port writes and ui:touch, without a window.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fake_plugin.h"
#include "framework/lv2/ui_gestures.h"
#include "ui_host.h"

namespace lv2_ui_test {
namespace {

using tarn::fw::lv2::port_value_of;
using tarn::fw::lv2::UiGestures;
using Kind = PortCall::Kind;

TEST(Lv2UiGestures, PortValuesArePlainUnitsIndicesAndTheInvertedBypass) {
    FakeParams p;
    struct Case {
        tarn::fw::Param* param;
        float normalized;
        float port;
    } cases[] = {
        {&p.gain, 0.0f, gain_min}, {&p.gain, 1.0f, gain_max}, {&p.gain, 0.5f, 0.0f},
        {&p.shape, 0.0f, 0.0f},    {&p.shape, 0.5f, 1.0f},    {&p.shape, 1.0f, 2.0f},
        {&p.bypass, 1.0f, 0.0f},   {&p.bypass, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(port_value_of(*c.param, c.normalized), c.port) << c.param->id() << " at " << c.normalized;
}

struct Recorder {
    std::vector<PortCall> calls;
    LV2UI_Touch touch{this, [](LV2UI_Feature_Handle h, uint32_t port, bool grabbed) {
                          static_cast<Recorder*>(h)->calls.push_back(
                              {grabbed ? Kind::grab : Kind::release, port, 0.0f});
                      }};
    static void write(LV2UI_Controller c, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
        ASSERT_EQ(size, sizeof(float));
        static_cast<Recorder*>(c)->calls.push_back({Kind::write, port, *static_cast<const float*>(buffer), format});
    }
};

TEST(Lv2UiGestures, AGestureIsGrabValuesReleaseOnTheParametersPort) {
    FakeParams p;
    Recorder r;
    UiGestures g(p, &Recorder::write, &r, &r.touch);
    g.begin_gesture(p.shape);
    g.perform(p.shape, 0.4f);  // snapped to the middle choice
    g.perform(p.shape, 7.0f);  // clamped
    g.perform(p.shape, std::numeric_limits<float>::quiet_NaN());
    g.end_gesture(p.shape);
    EXPECT_EQ(r.calls, (std::vector<PortCall>{{Kind::grab, 1, 0.0f},
                                              {Kind::write, 1, 1.0f},
                                              {Kind::write, 1, 2.0f},
                                              {Kind::release, 1, 0.0f}}));
    EXPECT_EQ(p.shape.index(), 2) << "the editor's own view follows at once";

    r.calls.clear();
    g.begin_gesture(p.bypass);
    g.perform(p.bypass, 1.0f);
    g.end_gesture(p.bypass);
    EXPECT_EQ(r.calls, (std::vector<PortCall>{{Kind::grab, 2, 0.0f},
                                              {Kind::write, 2, 0.0f},
                                              {Kind::release, 2, 0.0f}}))
        << "bypassing writes 0 to the enabled port";
}

TEST(Lv2UiGestures, WithoutTouchOnlyValuesAndAForeignParameterSendsNothing) {
    FakeParams p, other;
    Recorder r;
    UiGestures g(p, &Recorder::write, &r, nullptr);
    g.begin_gesture(p.gain);
    g.perform(p.gain, 0.75f);
    g.end_gesture(p.gain);
    EXPECT_EQ(r.calls, (std::vector<PortCall>{{Kind::write, 0, 12.0f}}));

    r.calls.clear();
    g.begin_gesture(other.gain);
    g.perform(other.gain, 1.0f);
    g.end_gesture(other.gain);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(other.gain.value(), 0.0f);
}

}  // namespace
}  // namespace lv2_ui_test
