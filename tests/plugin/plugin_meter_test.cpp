// The meter feed as the processing loop drives it: window length, what each field folds,
// NaN skipping, the closed editor and a full ring.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "plugin_rig.h"

namespace tarn {
namespace {

using namespace tarn::test_rig;

std::vector<MeterRecord> drain(TarnPlugin& plug) {
    std::vector<MeterRecord> out;
    EXPECT_TRUE(plug.meter_feed()->try_drain([&](const MeterRecord& r) { out.push_back(r); }));
    return out;
}

TEST(MeterFeed, DecimationIsFourMillisecondsRoundedAndAtLeastOne) {
    struct Case {
        float fs;
        std::uint64_t n;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case k :
         {Case{48000.0f, 192}, Case{44100.0f, 176}, Case{96000.0f, 384}, Case{125.0f, 1},
          Case{375.0f, 2}, Case{100.0f, 1}, Case{1.0f, 1}, Case{0.0f, 1}, Case{-48000.0f, 1},
          Case{nan, 1}, Case{inf, std::numeric_limits<std::uint64_t>::max()}})
        EXPECT_EQ(meter_decimation(k.fs), k.n) << k.fs;
}

// One record per window of round(4 ms) samples, whatever the block sizes: 250 per second
// at 48 kHz, every 176 samples at 44.1 kHz. Activation publishes the rate.
TEST(MeterFeed, OneRecordPerWindow) {
    struct Case {
        float fs;
        std::size_t samples, block, records;
    };
    for (const Case k :
         {Case{48000.0f, 48000, 512, 250}, Case{48000.0f, 48000, 7, 250},
          Case{44100.0f, 176 * 10 + 175, 64, 10}, Case{44100.0f, 176 * 10 + 176, 64, 11}}) {
        SCOPED_TRACE(::testing::Message() << k.fs << " Hz, " << k.samples << " samples");
        TarnPlugin plug;
        EXPECT_EQ(plug.meter_feed()->sample_rate(), 48000.0f);
        plug.params()->editor_window().open.store(true);
        plug.activate(k.fs, 2);
        EXPECT_EQ(plug.meter_feed()->sample_rate(), k.fs);
        Buffer buf = sine(2, k.samples, 0.5, 1000.0, k.fs);
        run(plug, buf, k.block);
        EXPECT_EQ(drain(plug).size(), k.records);
    }
}

// Each field folds what it says, in its place: DC 0.5 on the left, -0.25 on the right,
// unity drive, envelope off, output -6 dB, once the start ramp is over.
TEST(MeterFeed, FieldsFoldTheirOwnQuantities) {
    TarnPlugin plug;
    TarnParams& p = *plug.params();
    set_neutral(p);
    p.output.set_plain(-6.0f);
    p.editor_window().open.store(true);
    plug.activate(fs48, 2);
    Buffer buf = {std::vector<float>(192 * 16, 0.5f), std::vector<float>(192 * 16, -0.25f)};
    run(plug, buf, 512, 0, 192 * 8);
    EXPECT_EQ(drain(plug).size(), 8u);
    run(plug, buf, 512, 192 * 8);
    const std::vector<MeterRecord> records = drain(plug);
    ASSERT_EQ(records.size(), 8u);
    for (const MeterRecord& r : records) {
        EXPECT_EQ(r.input_min, -0.25f);
        EXPECT_EQ(r.input_max, 0.5f);
        EXPECT_EQ(r.stage_in_peak, 0.5f);
        EXPECT_EQ(r.stage_out_min, -0.25f);
        EXPECT_EQ(r.stage_out_max, 0.5f);
        EXPECT_EQ(r.output_gain, static_cast<float>(from_db(-6.0)));
    }
}

// With the envelope off its fields stay at their start values; with "Peak hold" the level
// moves but the bands stay 0; only "Per band" fills the bands.
TEST(MeterFeed, EnvelopeFieldsFollowTheDetector) {
    struct Case {
        bool env_on;
        int detector;
        bool level_moves, bands_move;
    };
    for (const Case k : {Case{false, 0, false, false}, Case{false, 1, false, false},
                         Case{true, 0, true, false}, Case{true, 1, true, true}}) {
        SCOPED_TRACE(::testing::Message() << "envelope " << k.env_on << " detector " << k.detector);
        TarnPlugin plug;
        TarnParams& p = *plug.params();
        p.env_on.set_plain(k.env_on);
        p.detector.set_plain(k.detector);
        p.drive.set_plain(12.0f);
        p.editor_window().open.store(true);
        plug.activate(fs48, 2);
        Buffer buf = sine(2, 9600, 0.9, 500.0);
        run(plug, buf);
        const std::vector<MeterRecord> records = drain(plug);
        ASSERT_EQ(records.size(), 50u);
        const MeterRecord& r = records.back();
        if (!k.env_on) {
            for (const MeterRecord& each : records) {
                EXPECT_EQ(each.env_gain_min, 1.0f);
                EXPECT_EQ(each.env_level_max, 0.0f);
                EXPECT_EQ(each.band_low + each.band_mid + each.band_high, 0.0f);
            }
        } else {
            EXPECT_LT(r.env_gain_min, 1.0f);
        }
        EXPECT_EQ(r.env_level_max > 0.0f, k.level_moves);
        EXPECT_EQ(r.band_mid > 0.0f, k.bands_move);
        EXPECT_GT(r.stage_in_peak, 0.5f);
    }
}

// The fold skips NaN: a window of nothing but NaN keeps every field at its start value.
// (The processing loop hands it none, since its input guard makes NaN silence, so the
// window is fed directly.)
TEST(MeterFeed, AllNaNWindowKeepsStartValues) {
    auto [producer, consumer] = MeterRing::create();
    MeterWindow window(std::move(producer));
    window.configure(fs48);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double x[2] = {nan, nan};
    const double y[2] = {nan, nan};
    const dsp::LimiterFrame f{nan, nan, nan, nan, nan, nan};
    for (std::uint64_t i = 0; i < window.decimation(); ++i)
        window.fold(x, y, 2, f, nan);
    MeterRecord r;
    ASSERT_TRUE(consumer.pop(r));
    const MeterRecord start;
    EXPECT_EQ(std::memcmp(&r, &start, sizeof r), 0);
}

// Closed, nothing is folded and the window stands still: the first record after reopening
// covers samples from both sides of the gap (here the peak lies before the close).
TEST(MeterFeed, ClosedEditorProducesNothingAndTheWindowWaits) {
    TarnPlugin plug;
    TarnParams& p = *plug.params();
    set_neutral(p);
    plug.activate(fs48, 1);
    auto& open = p.editor_window().open;
    Buffer quiet = constant(1, 100, 0.1f), loud = constant(1, 100, 0.7f);
    Buffer gap = constant(1, 48000, 0.3f), rest = constant(1, 92, 0.1f);
    open.store(true);
    run(plug, loud);
    open.store(false);
    run(plug, gap);
    EXPECT_TRUE(drain(plug).empty());
    open.store(true);
    run(plug, rest);
    const std::vector<MeterRecord> records = drain(plug);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].input_max, 0.7f);
    EXPECT_EQ(records[0].input_min, 0.1f);
    (void)quiet;
}

// Nobody drains: the ring holds the first 4096 records and drops every later one.
TEST(MeterFeed, UndrainedRingKeepsTheFirst4096) {
    TarnPlugin plug;
    set_neutral(*plug.params());
    plug.params()->editor_window().open.store(true);
    plug.activate(fs48, 1);
    const std::size_t windows = 4096 + 300;
    Buffer buf(1, std::vector<float>(192 * windows));
    for (std::size_t w = 0; w < windows; ++w) // window w peaks at w * 1e-4
        std::fill_n(buf[0].begin() + static_cast<long>(192 * w), 192,
                    static_cast<float>(w) * 1e-4f);
    run(plug, buf);
    const std::vector<MeterRecord> records = drain(plug);
    ASSERT_EQ(records.size(), 4096u);
    EXPECT_EQ(records.front().input_max, 0.0f);
    EXPECT_EQ(records.back().input_max, 4095.0f * 1e-4f);
    Buffer more = constant(1, 192, 0.5f);
    run(plug, more);
    ASSERT_EQ(drain(plug).size(), 1u); // drained, it takes records again
}

} // namespace
} // namespace tarn
