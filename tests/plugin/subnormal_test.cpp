// Subnormal samples on every path of the loop: the plug-in never writes one. A subnormal
// input counts as a zero of its sign, so where the path passes samples through it comes
// out as that zero; every normal sample passes as before.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "plugin_rig.h"

namespace tarn {
namespace {

using namespace tarn::test_rig;

bool is_subnormal(float v) {
    const std::uint32_t a = std::bit_cast<std::uint32_t>(v) & 0x7fffffffu;
    return a != 0 && a < 0x00800000u;
}

float signed_zero(float v) {
    return std::signbit(v) ? -0.0f : 0.0f;
}

// Quiet noise with subnormals of both signs (the smallest, a middling one, the largest) and
// the smallest normals, which an output gain under 1 would push into the subnormal range.
Buffer material(std::size_t channels, std::size_t n) {
    const float specials[] = {std::numeric_limits<float>::denorm_min(),
                              -std::numeric_limits<float>::denorm_min(),
                              1e-40f,
                              -1e-40f,
                              std::bit_cast<float>(0x007fffffu),
                              std::bit_cast<float>(0x807fffffu),
                              std::numeric_limits<float>::min(),
                              -3.0f * std::numeric_limits<float>::min()};
    Buffer b(channels, std::vector<float>(n));
    std::uint32_t state = 777;
    for (std::size_t c = 0; c < channels; ++c)
        for (std::size_t i = 0; i < n; ++i) {
            state = state * 1664525u + 1013904223u;
            const float r = static_cast<float>(state >> 8) / 16777216.0f; // [0, 1)
            b[c][i] = i % 3 == 0 ? specials[(i / 3 + c) % 8] : 0.2f * (2.0f * r - 1.0f);
        }
    return b;
}

struct Path {
    std::string name;
    std::function<void(TarnParams&)> setup; // on top of the neutral settings
    bool passes;                            // samples come through unchanged
    std::uint32_t channels = 2;
};

TEST(Subnormals, NeverWrittenAndTakenAsSignedZeroOnEveryPath) {
    const Path paths[] = {
        {"saturator, envelope off", [](TarnParams&) {}, true},
        {"mono", [](TarnParams&) {}, true, 1},
        {"peak hold at rest", [](TarnParams& p) { p.env_on.set_plain(true); }, true},
        {"per band at rest",
         [](TarnParams& p) {
             p.env_on.set_plain(true);
             p.detector.set_plain(1);
         },
         true},
        {"residual single", [](TarnParams& p) { p.mode.set_plain(1); }, true},
        {"residual cascade",
         [](TarnParams& p) {
             p.mode.set_plain(1);
             p.topology.set_plain(2);
         },
         true},
        {"bypassed, driven", // fully bypassed from activation: the input itself
         [](TarnParams& p) {
             p.bypass.set_plain(true);
             p.drive.set_plain(12.0f);
         },
         true},
        {"driven into the saturator", [](TarnParams& p) { p.drive.set_plain(24.0f); }, false},
        {"output -24 dB", [](TarnParams& p) { p.output.set_plain(-24.0f); }, false},
        {"removed", [](TarnParams& p) { p.listen.set_plain(1); }, false},
        {"asymmetric, per band, follow buffer",
         [](TarnParams& p) {
             p.env_on.set_plain(true);
             p.detector.set_plain(1);
             p.asymmetry.set_plain(100.0f);
             p.drive.set_plain(18.0f);
             p.out_follow.set_plain(true);
         },
         false},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        // Through the start ramp, then a bypass fade (on, or off when bypassed) that mixes the
        // processed signal with the input.
        const auto processed = [&](Buffer buf) {
            TarnPlugin plug;
            set_neutral(*plug.params());
            path.setup(*plug.params());
            plug.activate(fs48, path.channels);
            plug.reset();
            run(plug, buf, 128, 0, 2400);
            plug.params()->bypass.set_plain(!plug.params()->bypass.value());
            run(plug, buf, 128, 2400);
            return buf;
        };
        const Buffer in = material(path.channels, 4800);
        Buffer zeroed = in; // the subnormals as the zeros they count as
        for (auto& channel : zeroed)
            for (float& v : channel)
                if (is_subnormal(v)) v = signed_zero(v);

        const Buffer out = processed(in);
        const Buffer reference = processed(zeroed);
        for (std::size_t c = 0; c < path.channels; ++c) {
            EXPECT_EQ(first_difference(out[c], reference[c]), -1) << "channel " << c;
            for (std::size_t i = 0; i < out[c].size(); ++i)
                ASSERT_FALSE(is_subnormal(out[c][i])) << "channel " << c << " sample " << i;
            if (path.passes) {
                const std::vector<float> first(out[c].begin(), out[c].begin() + 2400);
                const std::vector<float> expected(zeroed[c].begin(), zeroed[c].begin() + 2400);
                EXPECT_EQ(first_difference(first, expected), -1) << "channel " << c;
            }
        }
    }
}

} // namespace
} // namespace tarn
