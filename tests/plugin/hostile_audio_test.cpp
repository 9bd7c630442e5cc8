// Hostile input in every stage configuration: never a crash, finite output for finite
// input, and after NaN or infinity a reset brings the plug-in back.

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
    bool finite; // whether the input itself is finite
};

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

const Signal signals[] = {
    {"NaN", [](std::size_t) { return nan; }, false},
    {"NaN bursts", [](std::size_t i) { return i % 64 == 0 ? nan : 0.5f; }, false},
    {"+inf", [](std::size_t) { return inf; }, false},
    {"-inf", [](std::size_t) { return -inf; }, false},
    {"alternating inf", [](std::size_t i) { return i % 2 ? inf : -inf; }, false},
    {"denormals",
     [](std::size_t i) {
         return (i % 2 ? 1.0f : -1.0f) * std::numeric_limits<float>::denorm_min();
     },
     true},
    {"full-scale 1 kHz square", [](std::size_t i) { return (i / 24) % 2 ? 1.0f : -1.0f; }, true},
    // Huge but finite: still finite after +24 dB of drive, also as "Removed".
    {"1e30 square", [](std::size_t i) { return (i / 24) % 2 ? 1e30f : -1e30f; }, true},
};

bool all_finite(const Buffer& b) {
    for (const auto& channel : b)
        for (float v : channel)
            if (!std::isfinite(v)) return false;
    return true;
}

TEST(HostileAudio, EveryStageRecoversAndFiniteInputGivesFiniteOutput) {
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
            if (signal.finite) {
                EXPECT_TRUE(all_finite(hostile));
            }

            plug.reset();
            Buffer after = sine(2, 9600, 0.9, 997.0);
            run(plug, after, 256);
            EXPECT_TRUE(all_finite(after));
            EXPECT_GT(peak(after[0], 4800), 0.1); // not stuck at silence either
            plug.meter_feed()->try_drain([](const MeterRecord&) {});
        }
    }
}

} // namespace
} // namespace tarn
