// The input guard on its own: which samples it replaces and with what, at the edges of
// each class, wherever the sample sits in a block (vector body or tail of the scan).

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "plugin/input_guard.h"

namespace tarn {
namespace {

using lim = std::numeric_limits<float>;

struct Case {
    float in;
    float out; // compared bit for bit
};

TEST(InputGuard, ReplacesExactlyTheUnusableSamplesAnywhereInTheBlock) {
    const float nan = lim::quiet_NaN();
    const Case cases[] = {
        {0.0f, 0.0f},
        {-0.0f, -0.0f},
        {lim::min(), lim::min()}, // the smallest normal
        {-lim::min(), -lim::min()},
        {std::nextafter(lim::min(), 0.0f), 0.0f}, // the largest subnormal
        {-lim::denorm_min(), -0.0f},
        {lim::denorm_min(), 0.0f},
        {max_input_magnitude, max_input_magnitude},
        {-max_input_magnitude, -max_input_magnitude},
        {std::nextafter(max_input_magnitude, lim::infinity()), 0.0f},
        {-1e30f, 0.0f},
        {lim::max(), 0.0f},
        {lim::infinity(), 0.0f},
        {-lim::infinity(), 0.0f},
        {nan, 0.0f},
        {-nan, 0.0f},
        {std::bit_cast<float>(0x7fa00001u), 0.0f}, // signalling NaN with a payload
    };
    for (const Case& c : cases) {
        for (std::uint32_t n : {1u, 7u, 37u, 512u}) {
            for (std::uint32_t at = 0; at<n; at += n> 40 ? 61 : 1) {
                std::vector<float> block(n, 0.25f);
                block[at] = c.in;
                guard_input(block.data(), n);
                ASSERT_EQ(std::bit_cast<std::uint32_t>(block[at]),
                          std::bit_cast<std::uint32_t>(c.out))
                    << c.in << " at " << at << " of " << n;
                for (std::uint32_t i = 0; i < n; ++i)
                    ASSERT_TRUE(i == at || block[i] == 0.25f) << i;
            }
        }
    }
    guard_input(nullptr, 0); // an empty block reads nothing
}

} // namespace
} // namespace tarn
