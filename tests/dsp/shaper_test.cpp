#include "dsp/decibels.h"
#include "dsp/shaper.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tarn::dsp {
namespace {

// Threshold -1.5 dB, buffer 1 dB: the parameters' defaults.
const double T = db_to_gain(-1.5);
const double R = T * db_to_gain(1.0) - T;
constexpr SaturatorLaw all_laws[] = {SaturatorLaw::tanh, SaturatorLaw::soft_knee,
                                     SaturatorLaw::firm_knee, SaturatorLaw::smooth};

std::uint64_t bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

TEST(Shaper, WorkedValues) {
    struct Case {
        double x;
        double tanh, soft, firm, smooth;
    };
    const Case cases[] = {
        {0.5, 0.5, 0.5, 0.5, 0.5},
        {0.9, 0.894368, 0.892291, 0.898540, 0.889835},
        {1.0, 0.935122, 0.927581, 0.939992, 0.916978},
        {2.0, 0.944061, 0.943660, 0.944059, 0.939644},
    };
    EXPECT_NEAR(T, 0.8413951416, 1e-10);
    EXPECT_NEAR(R, 0.1026657346, 1e-10);
    for (const Case& c : cases) {
        const double want[] = {c.tanh, c.soft, c.firm, c.smooth};
        for (int i = 0; i < 4; ++i) {
            const Shaper s = Shaper::symmetric(T, R, all_laws[i]);
            EXPECT_NEAR(s.shape(c.x), want[i], 1e-6) << "law " << i << " x " << c.x;
            EXPECT_NEAR(s.shape(-c.x), -want[i], 1e-6) << "odd symmetry, law " << i;
        }
    }
}

TEST(Shaper, AsymmetricSqueezesTheNegativeSide) {
    const Shaper s = Shaper::asymmetric(T, R, 1.0, SaturatorLaw::tanh);
    EXPECT_NEAR(s.shape(1.0), 0.935122, 1e-6);
    EXPECT_NEAR(s.shape(-1.0), -0.872193, 1e-6);
    EXPECT_NEAR(s.crest_offset(1.0), 0.031465, 1e-6);
    EXPECT_NEAR(s.room_neg(), 0.3 * R, 1e-15);
    // Asymmetry beyond 100 % is held at 100 %; no crest offset at or under the threshold.
    EXPECT_EQ(Shaper::asymmetric(T, R, 5.0, SaturatorLaw::tanh).room_neg(), s.room_neg());
    EXPECT_EQ(s.crest_offset(T), 0.0);
    EXPECT_EQ(s.crest_offset(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

// The saturator stage evaluates curve and crest offset in one go; it must agree with the
// two separate evaluations to the bit.
TEST(Shaper, CombinedEvaluationMatchesTheParts) {
    for (SaturatorLaw law : all_laws) {
        for (double asym : {0.0, 0.4, 1.0}) {
            const Shaper s = Shaper::asymmetric(T, R, asym, law);
            for (double x : {-3.0, -1.0, -T, -0.5, -0.0, 0.0, 0.9, 1.0, 2.0, 1e20, std::nan("")}) {
                const Shaper::Shaped both = s.shape_with_crest_offset(x);
                EXPECT_EQ(bits(both.y), bits(s.shape(x))) << x;
                EXPECT_EQ(bits(both.crest_offset), bits(s.crest_offset(x))) << x;
            }
        }
    }
}

TEST(Shaper, PassesSamplesAtAndUnderTheThresholdBitForBit) {
    const double xs[] = {T, -T, 0.0, -0.0, 0.5, -0.5, std::nextafter(T, 0.0), 4.9e-324};
    for (SaturatorLaw law : all_laws) {
        for (const Shaper& s : {Shaper::symmetric(T, R, law), Shaper::asymmetric(T, R, 1.0, law)}) {
            for (double x : xs)
                EXPECT_EQ(bits(s.shape(x)), bits(x)) << x;
        }
        EXPECT_TRUE(std::isnan(Shaper::symmetric(T, R, law).shape(std::nan(""))));
    }
}

// Sweeps the overshoot over the whole double range: the output rises monotonically and
// never passes either ceiling, including where u*u or u^4 would overflow.
TEST(Shaper, NeverPassesTheCeiling) {
    for (SaturatorLaw law : all_laws) {
        for (double asym : {0.0, 1.0}) {
            const Shaper s = Shaper::asymmetric(T, R, asym, law);
            const double top = T + s.room_pos(), bottom = -(T + s.room_neg());
            double last_pos = T, last_neg = -T;
            for (double x = T * 1.0001; x < 1e308; x *= 1.5) {
                const double p = s.shape(x), n = s.shape(-x);
                ASSERT_LE(p, top) << x;
                ASSERT_GE(n, bottom) << x;
                ASSERT_GE(p, last_pos) << "not monotonic at " << x;
                ASSERT_LE(n, last_neg) << "not monotonic at " << x;
                last_pos = p;
                last_neg = n;
            }
            const double inf = std::numeric_limits<double>::infinity();
            EXPECT_EQ(s.shape(inf), top);
            EXPECT_EQ(s.shape(-inf), bottom);
        }
    }
}

// Every law leaves the straight line with slope 1; "Smooth" equals u to machine precision
// for a tiny overshoot because e^(-1/u) underflows.
TEST(Shaper, LawsStartWithSlopeOne) {
    for (SaturatorLaw law : all_laws) {
        EXPECT_EQ(saturator_law(law, 0.0), 0.0);
        EXPECT_NEAR(saturator_law(law, 1e-6) / 1e-6, 1.0, 1e-6);
    }
    for (double u : {1e-3, 1e-6, 1e-12})
        EXPECT_EQ(saturator_law(SaturatorLaw::smooth, u), u);
    const Shaper s = Shaper::symmetric(T, R, SaturatorLaw::smooth);
    const double x = T + 1e-4 * R;
    EXPECT_NEAR(s.shape(x), x, 1e-15);
}

// The knee laws' guards take over only where u*u (soft) or u^4 (firm) would overflow and
// turn the bend into u/inf = 0: up to there the plain formula gives its own value (1 - 1/(2u^2)
// and 1 - 1/(4u^4) for large u, short of 1 until about 1e8 and 1e4), from there exactly 1.
TEST(Shaper, KneeGuardsTakeOverOnlyAtTheOverflowEdge) {
    struct Case {
        SaturatorLaw law;
        double u;
        double expected; // 0 for exactly 1
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double max = std::numeric_limits<double>::max();
    const Case cases[] = {
        {SaturatorLaw::soft_knee, 1e4, 1.0 - 0.5e-8},
        {SaturatorLaw::soft_knee, 1e5, 1.0 - 0.5e-10},
        {SaturatorLaw::soft_knee, 1e7, 1.0 - 0.5e-14},
        {SaturatorLaw::soft_knee, 1e16, 0.0},
        {SaturatorLaw::soft_knee, 1e154, 0.0}, // u*u just under the largest double
        {SaturatorLaw::soft_knee, 1e155, 0.0}, // u*u overflows
        {SaturatorLaw::soft_knee, max, 0.0},
        {SaturatorLaw::soft_knee, inf, 0.0},
        {SaturatorLaw::firm_knee, 100.0, 1.0 - 0.25e-8},
        {SaturatorLaw::firm_knee, 1000.0, 1.0 - 0.25e-12},
        {SaturatorLaw::firm_knee, 1e77, 0.0}, // u^4 just under the largest double
        {SaturatorLaw::firm_knee, 1e78, 0.0}, // u^4 overflows
        {SaturatorLaw::firm_knee, max, 0.0},
        {SaturatorLaw::firm_knee, inf, 0.0},
    };
    for (const Case& c : cases) {
        const double got = saturator_law(c.law, c.u);
        if (c.expected == 0.0) {
            EXPECT_EQ(got, 1.0) << "u " << c.u;
        } else {
            EXPECT_LT(got, 1.0) << "u " << c.u;
            EXPECT_NEAR(got, c.expected, 2e-16) << "u " << c.u;
        }
    }
}

TEST(Shaper, AsymmetryZeroIsTheSymmetricCurve) {
    for (SaturatorLaw law : all_laws) {
        const Shaper a = Shaper::symmetric(T, R, law);
        const Shaper b = Shaper::asymmetric(T, R, 0.0, law);
        EXPECT_TRUE(b.is_symmetric());
        for (double x = -3.0; x <= 3.0; x += 0.01)
            EXPECT_EQ(bits(a.shape(x)), bits(b.shape(x)));
    }
}

TEST(Shaper, RoomOfZeroOrLessIsHeld) {
    for (double room : {0.0, -1.0, std::nan("")}) {
        const Shaper s = Shaper::asymmetric(T, room, 1.0, SaturatorLaw::tanh);
        EXPECT_EQ(s.room_pos(), 1e-9);
        EXPECT_EQ(s.room_neg(), 1e-9);
        EXPECT_TRUE(std::isfinite(s.shape(2.0)));
        EXPECT_LE(s.shape(2.0), T + 1e-9);
    }
}

} // namespace
} // namespace tarn::dsp
