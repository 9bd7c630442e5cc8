#include "framework/params/choice_param.h"
#include "framework/params/float_param.h"
#include "framework/params/float_range.h"
#include "framework/params/toggle_param.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

using namespace tarn::fw;

namespace {

constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();

TEST(FloatRange, SkewFactorIsTheFloatNearestTwoToMinusOnePointFive) {
    EXPECT_EQ(std::bit_cast<uint32_t>(skew_2_pow_minus_1_5), 0x3EB504F3u);
    EXPECT_NEAR(skew_2_pow_minus_1_5, std::pow(2.0, -1.5), 1e-8);
}

TEST(FloatRange, MapsBothWaysAndClamps) {
    struct Case {
        FloatRange range;
        float plain;
        float normalized;
    };
    const Case cases[] = {
        {FloatRange::linear(-24.0f, 0.0f), -1.5f, 0.9375f},
        {FloatRange::linear(-24.0f, 0.0f), -24.0f, 0.0f},
        {FloatRange::skewed(20.0f, 4000.0f, 0.25f), 268.75f, 0.5f},
        {FloatRange::skewed(0.5f, 30.0f, 0.5f), 7.875f, 0.5f},
        {FloatRange::skewed(0.1f, 50.0f, skew_2_pow_minus_1_5), 0.1f, 0.0f},
        {FloatRange::skewed(0.1f, 50.0f, skew_2_pow_minus_1_5), 50.0f, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.range.normalize(c.plain), c.normalized, 1e-6f) << c.plain;
        EXPECT_NEAR(c.range.unnormalize(c.normalized), c.plain, 1e-4f) << c.normalized;
    }
    const auto r = FloatRange::linear(-24.0f, 6.0f);
    EXPECT_EQ(r.normalize(100.0f), 1.0f);
    EXPECT_EQ(r.normalize(-100.0f), 0.0f);
    EXPECT_EQ(r.normalize(nan_f), 0.0f);
    EXPECT_EQ(r.unnormalize(1.5f), 6.0f);
    EXPECT_EQ(r.unnormalize(-0.5f), -24.0f);
    EXPECT_EQ(r.unnormalize(nan_f), -24.0f);
}

TEST(FloatRange, SnapsHalfAwayFromZeroThenClamps) {
    const auto r = FloatRange::linear(-10.0f, 10.0f);
    EXPECT_EQ(r.snap(2.5f, 1.0f), 3.0f);
    EXPECT_EQ(r.snap(-2.5f, 1.0f), -3.0f);
    EXPECT_EQ(r.snap(2.49f, 1.0f), 2.0f);
    EXPECT_EQ(r.snap(11.0f, 4.0f), 10.0f); // 12 clamped
    EXPECT_EQ(r.snap(1.234f, 0.0f), 1.234f);
    EXPECT_EQ(r.snap(12.0f, 0.0f), 10.0f);
}

// A host-facing fixture: one parameter of each kind.
struct Kinds : ::testing::Test {
    FloatParam level{{.id = "level", .name = "Level", .default_value = -6.0f,
                      .range = FloatRange::linear(-24.0f, 6.0f), .step = 0.5f, .unit = " dB"}};
    ToggleParam sw{"sw", "Switch", false};
    ChoiceParam pick{"pick", "Pick", {"A", "B", "C"}, 1};
};

TEST_F(Kinds, DerivedValuesSnapButDirectValuesAreOnlyClamped) {
    level.set_normalized(0.51f); // -8.7 -> -8.5
    EXPECT_EQ(level.value(), -8.5f);
    EXPECT_EQ(level.normalized(), 0.51f);
    level.set_plain(-8.7f);
    EXPECT_EQ(level.unmodulated(), -8.7f);
    EXPECT_FLOAT_EQ(level.normalized(), 0.51f);
    EXPECT_EQ(level.value_text(true), "-8.70 dB");
    level.set_plain(99.0f);
    EXPECT_EQ(level.value(), 6.0f);
    EXPECT_EQ(level.normalized(), 1.0f);
    for (float bad : {nan_f, std::numeric_limits<float>::infinity()}) level.set_plain(bad);
    level.set_normalized(nan_f);
    EXPECT_EQ(level.value(), 6.0f);
    level.set_normalized(-3.0f);
    EXPECT_EQ(level.value(), -24.0f);
}

TEST_F(Kinds, ModulationMovesOnlyTheEffectiveValueAndIsClamped) {
    level.set_normalized(0.5f); // -9
    sw.set_plain(false);
    pick.set_plain(0);
    struct Case {
        float offset;
        float level;
        bool sw;
        int32_t pick;
    };
    const Case cases[] = {
        {0.0f, -9.0f, false, 0},
        {0.25f, -1.5f, false, 1}, // pick: round(0.25 * 2) = 1 (half away from zero)
        {0.6f, 6.0f, true, 1},    // level: 1.1 clamped to 1
        {1.0f, 6.0f, true, 2},
        {-0.9f, -24.0f, false, 0},
    };
    for (const auto& c : cases) {
        level.set_modulation(c.offset);
        sw.set_modulation(c.offset);
        pick.set_modulation(c.offset);
        EXPECT_EQ(level.value(), c.level) << c.offset;
        EXPECT_EQ(sw.value(), c.sw) << c.offset;
        EXPECT_EQ(pick.index(), c.pick) << c.offset;
        EXPECT_EQ(level.unmodulated(), -9.0f);
        EXPECT_EQ(level.normalized(), 0.5f);
        EXPECT_FALSE(sw.unmodulated());
        EXPECT_EQ(pick.unmodulated(), 0);
    }
}

TEST_F(Kinds, StepCountsAndNormalizedForms) {
    EXPECT_EQ(level.step_count(), 0);
    EXPECT_EQ(sw.step_count(), 1);
    EXPECT_EQ(pick.step_count(), 2);
    EXPECT_EQ(pick.default_normalized(), 0.5f);
    sw.set_normalized(0.5f);
    EXPECT_FALSE(sw.value());
    sw.set_normalized(0.51f);
    EXPECT_TRUE(sw.value());
    EXPECT_EQ(sw.normalized(), 1.0f);
    pick.set_normalized(0.74f);
    EXPECT_EQ(pick.index(), 1);
    EXPECT_EQ(pick.normalized(), 0.5f);
    pick.set_normalized(0.75f);
    EXPECT_EQ(pick.index(), 2);
    EXPECT_EQ(pick.plain_of(0.26f), 1.0f);
    EXPECT_EQ(pick.normalized_of(7.0f), 1.0f);
}

enum class Abc : uint8_t { a, b, c };

TEST_F(Kinds, DirectChoiceIndexOutsideTheListTakesTheNearestVariant) {
    const struct {
        int32_t set;
        int32_t index;
    } cases[] = {{2, 2}, {3, 2}, {100, 2}, {INT32_MAX, 2}, {-1, 0}, {INT32_MIN, 0}};
    for (const auto& c : cases) {
        pick.set_plain(c.set);
        EXPECT_EQ(pick.unmodulated(), c.index) << c.set;
        EXPECT_EQ(pick.as<Abc>(), static_cast<Abc>(c.index)) << c.set;
        EXPECT_EQ(pick.plain_of(pick.normalized()), static_cast<float>(c.index)) << c.set;
        EXPECT_EQ(pick.value_text(false), pick.variants()[static_cast<std::size_t>(c.index)]);
    }
}

TEST_F(Kinds, KindCastsAreChecked) {
    Param& p = level;
    Param& s = sw;
    EXPECT_EQ(p.as_float(), &level);
    EXPECT_EQ(p.as_toggle(), nullptr);
    EXPECT_EQ(s.as_toggle(), &sw);
    EXPECT_EQ(s.as_choice(), nullptr);
    EXPECT_EQ(static_cast<Param&>(pick).as_choice(), &pick);
}

} // namespace
