#include "framework/state/f32_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <limits>

namespace tarn::fw::state {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();

TEST(StateF32Text, WritesShortestTextAsAJsonNumber) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {-1.5f, "-1.5"},
        {150.0f, "150.0"},
        {0.1f, "0.1"},
        {0.35355338f, "0.35355338"},
        {16777216.0f, "16777216.0"},
        {1e-5f, "0.00001"},
        {1e-6f, "1e-6"},
        {1.25e-7f, "1.25e-7"},
        {1e15f, "1000000000000000.0"},
        {1e16f, "1e16"},
        {1e20f, "1e20"},
        {3.4e38f, "3.4e38"},
        {std::numeric_limits<float>::max(), "3.4028235e38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {inf, "null"},
        {-inf, "null"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(format_f32(c.value), c.text);
    }
}

TEST(StateF32Text, EveryFiniteFloatReadsBackBitForBit) {
    // A stride through all bit patterns: signs, denormals, every exponent.
    for (uint64_t bits = 0; bits <= UINT32_MAX; bits += 65521) {
        const float value = std::bit_cast<float>(static_cast<uint32_t>(bits));
        if (!std::isfinite(value)) continue;
        const std::string text = format_f32(value);
        SCOPED_TRACE(text);
        const std::optional<float> back = parse_f32(text);
        ASSERT_TRUE(back.has_value());
        ASSERT_EQ(std::bit_cast<uint32_t>(*back), static_cast<uint32_t>(bits));
        ASSERT_TRUE(nlohmann::json::accept(text));
    }
}

TEST(StateF32Text, ReadsNumbersBeyondTheFloatRange) {
    const struct {
        const char* text;
        std::optional<float> value;
    } cases[] = {
        {"6", 6.0f},
        {"1.4e-45", std::numeric_limits<float>::denorm_min()},
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"3.4028236e38", std::nullopt}, // rounds to infinity
        {"1e39", std::nullopt},
        {"-1e39", std::nullopt},
        {"7e-46", 0.0f}, // under half the smallest denormal
        {"1e-50", 0.0f},
        {"-1e-50", -0.0f},
        {"1e-400", 0.0f},
        {"abc", std::nullopt},
        {"1.5x", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<float> got = parse_f32(c.text);
        ASSERT_EQ(got.has_value(), c.value.has_value());
        if (got) {
            EXPECT_EQ(std::bit_cast<uint32_t>(*got), std::bit_cast<uint32_t>(*c.value));
        }
    }
}

} // namespace
} // namespace tarn::fw::state
