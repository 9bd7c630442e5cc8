// One LV2 instance as hosts drive it: ports left unconnected, buffers shared
// or separate, blocks of one frame and of 8192, deactivation and activation
// again, and sample rates no host should ask for.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lv2/lv2_host.h"
#include "lv2/signal.h"

namespace tarn {
namespace {

using lv2_test::Instance;
using lv2_test::World;
using Channels = std::vector<std::vector<float>>;

constexpr uint32_t frames = 8192;

class Lv2Instance : public ::testing::Test {
protected:
    // A loud setting, so that every stage works on the signal.
    static void set_up(Instance& lv2) {
        lv2.control("drive") = 9.0f;
        lv2.control("detector") = 1.0f;
        lv2.control("release") = 80.0f;
    }

    // The signal through a fresh instance with separate buffers, in blocks of `block`.
    Channels reference(uint32_t block = frames) {
        Instance lv2(world, lv2_test::stereo_uri);
        set_up(lv2);
        lv2.connect_audio();
        lv2.activate();
        return run(lv2, input, block);
    }

    // Runs `signal` through the instance's own separate buffers.
    static Channels run(Instance& lv2, const Channels& signal, uint32_t block) {
        Channels out(lv2.channels());
        for (uint32_t at = 0; at < signal[0].size(); at += block) {
            for (uint32_t c = 0; c < lv2.channels(); ++c)
                std::copy_n(signal[c].begin() + at, block, lv2.in(c).begin());
            lv2.run(block);
            for (uint32_t c = 0; c < lv2.channels(); ++c)
                out[c].insert(out[c].end(), lv2.out(c).begin(), lv2.out(c).begin() + block);
        }
        return out;
    }

    World world;
    const Channels input = lv2_test::loud_signal(frames, 2);
};

TEST_F(Lv2Instance, OneFrameRunsGiveTheSameBitsAsOneLongRun) {
    const Channels whole = reference(frames);
    EXPECT_EQ(reference(1), whole);
    EXPECT_EQ(reference(64), whole);
    EXPECT_NE(whole[0], input[0]);
}

TEST_F(Lv2Instance, InPlaceAndCrossedBuffersGiveTheSameBitsAsSeparateOnes) {
    const Channels expected = reference();
    {
        Instance lv2(world, lv2_test::stereo_uri);
        set_up(lv2);
        Channels io = input;
        for (uint32_t c = 0; c < 2; ++c) {
            lv2.connect(lv2.audio_in_port(c), io[c].data());
            lv2.connect(lv2.audio_out_port(c), io[c].data());
        }
        lv2.activate();
        lv2.run(frames);
        EXPECT_EQ(io, expected) << "in place";
    }
    {
        // The left input's buffer takes the right output and the other way round.
        Instance lv2(world, lv2_test::stereo_uri);
        set_up(lv2);
        Channels io = input;
        lv2.connect(lv2.audio_in_port(0), io[0].data());
        lv2.connect(lv2.audio_in_port(1), io[1].data());
        lv2.connect(lv2.audio_out_port(0), io[1].data());
        lv2.connect(lv2.audio_out_port(1), io[0].data());
        lv2.activate();
        lv2.run(frames);
        EXPECT_EQ(io[1], expected[0]) << "crossed, left";
        EXPECT_EQ(io[0], expected[1]) << "crossed, right";
    }
}

TEST_F(Lv2Instance, UnconnectedPortsNeverCrashIt) {
    constexpr float garbage = 7.0f;
    struct Row {
        const char* name;
        bool in[2], out[2];
    };
    const Row rows[] = {
        {"no left input", {false, true}, {true, true}},
        {"no right output", {true, true}, {true, false}},
        {"no audio at all", {false, false}, {false, false}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Instance lv2(world, lv2_test::stereo_uri);
        for (uint32_t c = 0; c < 2; ++c) {
            std::fill(lv2.out(c).begin(), lv2.out(c).end(), garbage);
            std::copy(input[c].begin(), input[c].end(), lv2.in(c).begin());
            lv2.connect(lv2.audio_in_port(c), r.in[c] ? lv2.in(c).data() : nullptr);
            lv2.connect(lv2.audio_out_port(c), r.out[c] ? lv2.out(c).data() : nullptr);
        }
        lv2.activate();
        lv2.run(frames);
        lv2.run(0);
        // Nothing is processed; every output there is carries silence.
        for (uint32_t c = 0; c < 2; ++c) {
            if (!r.out[c]) continue;
            EXPECT_EQ(lv2.out(c), std::vector<float>(frames, 0.0f)) << "output " << c;
        }
        lv2.deactivate();
    }
}

TEST_F(Lv2Instance, AnUnconnectedControlPortKeepsItsParameter) {
    // Reference: every control at its default but the drive.
    Channels expected;
    {
        Instance lv2(world, lv2_test::stereo_uri);
        lv2.control("drive") = 9.0f;
        lv2.connect_audio();
        lv2.activate();
        expected = run(lv2, input, frames);
    }
    Instance lv2(world, lv2_test::stereo_uri);
    lv2.control("drive") = 9.0f;
    // Values the host never hands over: they must not reach the plug-in.
    lv2.control("threshold") = -20.0f;
    lv2.control("enabled") = 0.0f;
    lv2.connect(lv2.port_index("threshold"), nullptr);
    lv2.connect(lv2.port_index("enabled"), nullptr);
    lv2.connect_audio();
    lv2.activate();
    EXPECT_EQ(run(lv2, input, frames), expected);
}

TEST_F(Lv2Instance, OddPortValuesReadAsTheNearestValueOrNotAtAll) {
    struct Row {
        const char* symbol;
        float odd;       // what the host writes
        float same_as;   // the value it must act as
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Row rows[] = {
        {"drive", 100.0f, 24.0f},  {"drive", -5.0f, 0.0f},   {"drive", nan, 0.0f},
        {"threshold", -inf, -1.5f}, {"law", 7.6f, 3.0f},     {"law", -2.0f, 0.0f},
        {"law", 1.4f, 1.0f},        {"env_on", 0.7f, 1.0f},  {"env_on", 0.2f, 0.0f},
        {"enabled", 0.3f, 0.0f},    {"enabled", 2.0f, 1.0f}, {"enabled", nan, 1.0f},
    };
    const auto render = [&](const char* symbol, float value) {
        Instance lv2(world, lv2_test::stereo_uri);
        lv2.control("threshold") = -9.0f;  // so that the drive shows
        lv2.control(symbol) = value;
        lv2.connect_audio();
        lv2.activate();
        return run(lv2, input, 1024);
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.symbol) + " " + std::to_string(r.odd));
        EXPECT_EQ(render(r.symbol, r.odd), render(r.symbol, r.same_as));
    }
}

TEST_F(Lv2Instance, HostileCallOrdersAreHarmless) {
    Instance lv2(world, lv2_test::stereo_uri);
    lv2.connect_audio();
    std::fill(lv2.out(0).begin(), lv2.out(0).end(), 7.0f);
    lv2.run(64);  // before activation: silence, nothing processed
    EXPECT_EQ(std::vector<float>(lv2.out(0).begin(), lv2.out(0).begin() + 64),
              std::vector<float>(64, 0.0f));
    lv2.deactivate();  // while inactive
    lv2.activate();
    lv2.activate();  // twice
    lv2.run(64);
    lv2.connect(lv2.port_index("drive") + 1000, nullptr);  // no such port
    // Destroyed while still active: the instance deactivates itself.
}

TEST_F(Lv2Instance, ActivatedAgainItStartsAfresh) {
    const Channels expected = reference();
    Instance lv2(world, lv2_test::stereo_uri);
    set_up(lv2);
    lv2.connect_audio();
    lv2.activate();
    run(lv2, lv2_test::loud_signal(frames, 2), 1024);
    lv2.deactivate();
    lv2.activate();
    EXPECT_EQ(run(lv2, input, frames), expected);
    lv2.deactivate();
}

TEST_F(Lv2Instance, RefusesRatesNoHostShouldAskFor) {
    for (double rate : {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(), 1e12}) {
        Instance lv2(world, lv2_test::stereo_uri, rate);
        EXPECT_FALSE(lv2.valid()) << rate;
    }
    for (double rate : {8000.0, 44100.0, 768000.0}) {
        Instance lv2(world, lv2_test::mono_uri, rate);
        EXPECT_TRUE(lv2.valid()) << rate;
    }
}

}  // namespace
}  // namespace tarn
