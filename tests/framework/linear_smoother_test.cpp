#include "framework/params/linear_smoother.h"

#include <gtest/gtest.h>

#include <limits>

using tarn::fw::LinearSmoother;

namespace {

TEST(LinearSmoother, RampLengthFollowsTheSampleRate) {
    struct Case {
        float fs;
        int32_t steps;
    };
    const Case cases[] = {{48000.0f, 960}, {44100.0f, 882}, {96000.0f, 1920}, {25.0f, 1},
                          {24.0f, 0},      {0.0f, 0},       {-48000.0f, 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        LinearSmoother s(20.0f, 1.0f);
        s.reset(c.fs);
        EXPECT_EQ(s.ramp_steps(), c.steps) << c.fs;
        s.set_target(2.0f);
        if (c.steps == 0) {
            EXPECT_EQ(s.current(), 2.0f) << "jumps without a ramp";
        }
    }
}

TEST(LinearSmoother, LinearRampLandsExactlyOnTheTarget) {
    LinearSmoother s(20.0f, 0.0f);
    s.reset(48000.0f);
    s.set_target(0.7f); // 0.7 / 960 does not sum back to 0.7 in float
    float v = 0.0f;
    for (int i = 1; i < 960; ++i) {
        v = s.next();
        ASSERT_NEAR(v, 0.7f * static_cast<float>(i) / 960.0f, 1e-5f) << i;
        ASSERT_LT(v, 0.7f);
    }
    EXPECT_EQ(s.next(), 0.7f);
    EXPECT_EQ(s.steps_left(), 0);
    EXPECT_EQ(s.next(), 0.7f) << "stays";
}

TEST(LinearSmoother, NewTargetRestartsFromTheCurrentValue) {
    LinearSmoother s(20.0f, 0.0f);
    s.reset(48000.0f);
    s.set_target(9.6f);
    for (int i = 0; i < 480; ++i) s.next();
    const float from = s.current();
    EXPECT_NEAR(from, 4.8f, 1e-4f);
    s.set_target(0.0f);
    EXPECT_EQ(s.steps_left(), 960);
    EXPECT_FLOAT_EQ(s.next(), from - from / 960.0f);
    for (int i = 1; i < 960; ++i) s.next();
    EXPECT_EQ(s.current(), 0.0f);
}

TEST(LinearSmoother, ResetJumpsToTheTarget) {
    LinearSmoother s(20.0f, 0.0f);
    s.reset(48000.0f);
    s.set_target(5.0f);
    s.next();
    s.reset();
    EXPECT_EQ(s.current(), 5.0f);
    EXPECT_EQ(s.steps_left(), 0);
    EXPECT_EQ(s.ramp_steps(), 960);
    s.set_target(1.0f);
    s.reset(44100.0f);
    EXPECT_EQ(s.next(), 1.0f);
    EXPECT_EQ(s.ramp_steps(), 882);
}

} // namespace
