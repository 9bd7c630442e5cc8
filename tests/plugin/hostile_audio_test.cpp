// Hostile input in every stage configuration: never a crash, never a non-finite output, and
// what follows NaN, infinities or absurd magnitudes is processed as if they had been
// silence, with no reset.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "plugin_rig.h"

namespace tarn {
namespace {

using namespace tarn::test_rig;

struct StageSetup {
    std::string name;
    std::function<void(TarnParams&)> apply;
};

const StageSetup setups[] = {
    {"defaults", [](TarnParams&) {}},
    {"soft knee", [](TarnParams& p) { p.law.set_plain(1); }},
    {"firm knee", [](TarnParams& p) { p.law.set_plain(2); }},
    {"smooth, full asymmetry",
     [](TarnParams& p) {
         p.law.set_plain(3);
         p.asymmetry.set_plain(100.0f);
     }},
    {"per band", [](TarnParams& p) { p.detector.set_plain(1); }},
    {"envelope off", [](TarnParams& p) { p.env_on.set_plain(false); }},
    {"residual single", [](TarnParams& p) { p.mode.set_plain(1); }},
    {"residual series, per band",
     [](TarnParams& p) {
         p.mode.set_plain(1);
         p.topology.set_plain(1);
         p.detector.set_plain(1);
     }},
    {"residual cascade, removed",
     [](TarnParams& p) {
         p.mode.set_plain(1);
         p.topology.set_plain(2);
         p.listen.set_plain(1);
     }},
};

struct Signal {
    std::string name;
    std::function<float(std::size_t i)> at;
    // Loud enough to be limited as audio: the envelope then takes its own time to release,
    // which for +200 dBFS is seconds.
    bool limited = false;
};

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

const Signal signals[] = {
    {"NaN", [](std::size_t) { return nan; }},
    {"NaN bursts", [](std::size_t i) { return i % 64 == 0 ? nan : 0.5f; }},
    {"+inf", [](std::size_t) { return inf; }},
    {"-inf", [](std::size_t) { return -inf; }},
    {"alternating inf", [](std::size_t i) { return i % 2 ? inf : -inf; }},
    {"denormals",
     [](std::size_t i) {
         return (i % 2 ? 1.0f : -1.0f) * std::numeric_limits<float>::denorm_min();
     }},
    {"full-scale 1 kHz square", [](std::size_t i) { return (i / 24) % 2 ? 1.0f : -1.0f; }},
    {"1e30 square", [](std::size_t i) { return (i / 24) % 2 ? 1e30f : -1e30f; }},
    // The loudest input still taken as audio: finite after +24 dB of drive, also as "Removed".
    {"1e10 square", [](std::size_t i) { return (i / 24) % 2 ? 1e10f : -1e10f; }, true},
};

bool all_finite(const Buffer& b) {
    for (const auto& channel : b)
        for (float v : channel)
            if (!std::isfinite(v)) return false;
    return true;
}

TEST(HostileAudio, EveryStageStaysFiniteAndRecoversOnItsOwn) {
    for (const StageSetup& setup : setups) {
        for (const Signal& signal : signals) {
            SCOPED_TRACE(setup.name + " / " + signal.name);
            TarnPlugin plug;
            TarnParams& p = *plug.params();
            setup.apply(p);
            p.drive.set_plain(24.0f);
            p.editor_window().open.store(true); // the meter fold sees it all too
            plug.activate(fs48, 2);
            plug.reset();

            Buffer hostile(2, std::vector<float>(4096));
            for (auto& channel : hostile)
                for (std::size_t i = 0; i < channel.size(); ++i)
                    channel[i] = signal.at(i);
            run(plug, hostile, 256);
            EXPECT_TRUE(all_finite(hostile));

            Buffer after = sine(2, 9600, 0.9, 997.0);
            run(plug, after, 256);
            EXPECT_TRUE(all_finite(after));
            if (!signal.limited) {
                EXPECT_GT(peak(after[0], 4800), 0.1); // nor stuck at silence
            }
            plug.meter_feed()->try_drain([](const MeterRecord&) {});
        }
    }
}

// Where the bad samples go: one lone sample, a run across a block boundary on both channels,
// and the first sample of a block.
bool is_bad_position(std::size_t c, std::size_t i) {
    return (c == 0 && i == 1000) || (i >= 3000 && i < 3300) || (c == 1 && i == 4608);
}

// Each mode, detector and topology, with NaN, +inf, -inf and +-1e30 bursts inside a loud
// passage: the output equals, bit for bit, the output for the same passage with zeros where
// the bursts were. Nothing of the bursts is left in any state, from the next sample on.
TEST(HostileAudio, BadSamplesAreProcessedAsSilence) {
    const StageSetup configs[] = {
        {"saturator, peak hold", [](TarnParams&) {}},
        {"saturator, per band", [](TarnParams& p) { p.detector.set_plain(1); }},
        {"saturator, envelope off, asymmetric",
         [](TarnParams& p) {
             p.env_on.set_plain(false);
             p.asymmetry.set_plain(60.0f);
         }},
        {"residual single, peak hold", [](TarnParams& p) { p.mode.set_plain(1); }},
        {"residual series, per band",
         [](TarnParams& p) {
             p.mode.set_plain(1);
             p.topology.set_plain(1);
             p.detector.set_plain(1);
         }},
        {"residual cascade, envelope off",
         [](TarnParams& p) {
             p.mode.set_plain(1);
             p.topology.set_plain(2);
             p.env_on.set_plain(false);
         }},
        {"residual cascade, per band, removed",
         [](TarnParams& p) {
             p.mode.set_plain(1);
             p.topology.set_plain(2);
             p.detector.set_plain(1);
             p.listen.set_plain(1);
         }},
    };
    const float bad_values[] = {nan, inf, -inf, 1e30f, -1e30f};
    for (const StageSetup& config : configs) {
        for (float bad : bad_values) {
            SCOPED_TRACE(config.name + " / " + std::to_string(bad));
            const auto processed = [&](bool with_bursts) {
                TarnPlugin plug;
                TarnParams& p = *plug.params();
                config.apply(p);
                p.drive.set_plain(9.0f);
                p.editor_window().open.store(true);
                plug.activate(fs48, 2);
                plug.reset();
                Buffer buf = sine(2, 9600, 0.9, 110.0);
                for (std::size_t c = 0; c < 2; ++c)
                    for (std::size_t i = 0; i < buf[c].size(); ++i)
                        if (is_bad_position(c, i)) buf[c][i] = with_bursts ? bad : 0.0f;
                run(plug, buf, 256);
                plug.meter_feed()->try_drain([](const MeterRecord&) {});
                return buf;
            };
            const Buffer expected = processed(false);
            const Buffer got = processed(true);
            for (std::size_t c = 0; c < 2; ++c)
                EXPECT_EQ(first_difference(expected[c], got[c]), -1) << "channel " << c;
        }
    }
}

} // namespace
} // namespace tarn
