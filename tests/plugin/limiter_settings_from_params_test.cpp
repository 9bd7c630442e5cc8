#include "dsp/decibels.h"
#include "plugin/limiter_settings_from_params.h"
#include "plugin/tarn_params.h"

#include <gtest/gtest.h>

using tarn::TarnParams;
using tarn::dsp::LimiterSettings;

namespace {

TEST(LimiterSettingsFromParams, DefaultsGiveTheDefaultRecord) {
    EXPECT_EQ(tarn::limiter_settings_from_params(TarnParams{}), LimiterSettings{});
}

TEST(LimiterSettingsFromParams, ConvertsEffectiveValuesInDoublePrecision) {
    TarnParams p;
    p.threshold.set_plain(-24.0f);
    p.buffer.set_plain(0.1f);
    p.step.set_plain(9.0f);
    p.cutoff1.set_plain(333.3f);
    p.asymmetry.set_plain(37.0f);
    p.attack.set_plain(0.1f);
    p.release.set_plain(2000.0f);
    p.hold.set_plain(0.0f);
    p.periods.set_plain(0.7f);
    p.mode.set_plain(1);
    p.detector.set_plain(1);
    p.law.set_plain(4);       // outside the list: the last law
    p.topology.set_plain(2);
    p.env_on.set_plain(false);
    const LimiterSettings s = tarn::limiter_settings_from_params(p);
    const double t = tarn::dsp::db_to_gain(-24.0);
    EXPECT_EQ(s.threshold, t);
    EXPECT_EQ(s.room, t * tarn::dsp::db_to_gain(static_cast<double>(0.1f)) - t);
    EXPECT_EQ(s.step_ratio, tarn::dsp::db_to_gain(9.0));
    EXPECT_EQ(s.cutoff1, static_cast<double>(333.3f));
    EXPECT_EQ(s.asymmetry, 0.37);
    EXPECT_EQ(s.attack, static_cast<double>(0.1f) * 0.001);
    EXPECT_EQ(s.release, 2.0);
    EXPECT_EQ(s.hold, 0.0);
    EXPECT_EQ(s.periods, static_cast<double>(0.7f));
    EXPECT_TRUE(s.residual);
    EXPECT_TRUE(s.per_band);
    EXPECT_EQ(s.law, tarn::dsp::SaturatorLaw::smooth);
    EXPECT_EQ(s.topology, tarn::dsp::ResidualTopology::cascade);
    EXPECT_FALSE(s.envelope_on);

    // Host modulation reaches the engine; the unmodulated value does not.
    p.threshold.set_modulation(0.5f); // normalized 0 + 0.5 -> -12 dB
    EXPECT_EQ(tarn::limiter_settings_from_params(p).threshold, tarn::dsp::db_to_gain(-12.0));
}

} // namespace
