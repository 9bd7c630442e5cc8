#include "framework/params/formatters.h"
#include "framework/params/parsers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace tarn::fw;

namespace {

TEST(ParamFormatters, RoundedAdaptiveAndHertz) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {format_rounded(-1.5f, 2), "-1.50"},
        {format_rounded(-0.004f, 2), "0.00"},
        {format_rounded(-0.0f, 2), "0.00"},
        {format_rounded(-0.04f, 1), "0.0"},
        {format_rounded(-0.4f, 0), "0"},
        {format_rounded(0.125f, 2), "0.13"}, // half away from zero, also for exact ties
        {format_rounded(49.5f, 0), "50"},
        {format_adaptive_ms(3.0f), "3.00"},
        {format_adaptive_ms(9.99f), "9.99"},
        {format_adaptive_ms(42.5f), "42.5"},
        {format_adaptive_ms(99.94f), "99.9"},
        {format_adaptive_ms(9.994f), "9.99"},
        {format_adaptive_ms(9.998f), "10.0"}, // decimals follow the rounded value
        {format_adaptive_ms(99.96f), "100"},
        {format_adaptive_ms(100.0f), "100"},
        {format_adaptive_ms(150.0f), "150"},
        {format_hz_khz(150.0f), "150.0 Hz"},
        {format_hz_khz(999.4f), "999.4 Hz"},
        {format_hz_khz(999.6f), "1.0 kHz"},
        {format_hz_khz(4000.0f), "4.0 kHz"},
        {format_hz_khz(12000.0f), "12.0 kHz"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(ParamParsers, DecimalWithUnit) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"6", 6.0},        {" 6 dB ", 6.0},    {"6 dB dB", 6.0},  {"+6", 6.0},
        {"-1.5e1", -15.0}, {".5", 0.5},        {"1E-2 dB", 0.01}, {"6dB", std::nullopt},
        {"6  dB", std::nullopt}, {"--6", std::nullopt}, {"+-6", std::nullopt},
        {"", std::nullopt}, {" dB", std::nullopt}, {"6,5", std::nullopt},
        {"inf", std::nullopt}, {"-infinity", std::nullopt}, {"nan", std::nullopt},
        {"1e999", std::nullopt}, {"0x10", std::nullopt}, {"abc", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_with_unit(c.text, " dB"), c.value) << c.text;
}

TEST(ParamParsers, Frequencies) {
    const auto note = [](int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); };
    struct Case {
        const char* text;
        std::optional<double> hz;
    };
    const Case cases[] = {
        {"A4", 440.0},
        {"C4", note(60)},
        {"c#4", note(61)},
        {"B 3", note(59)},
        {"a-1", note(9)},
        {"D#5, -23 ct.", note(75) * std::pow(2.0, -23 / 1200.0)},
        {"A4, +100 cents", note(70)},
        {"A4,12c", 440.0 * std::pow(2.0, 12 / 1200.0)},
        {"1.5 kHz", 1500.0},
        {"1.5KHZ", 1500.0},
        {"150 Hz", 150.0},
        {"150 hz ", 150.0},
        {"150", 150.0},
        {"2k", 2.0},
        {"1e3hz", 1000.0},
        {"E#4", std::nullopt},
        {"H4", std::nullopt},
        {"A4, x", std::nullopt},
        {"A4, 1.5 ct", std::nullopt},
        {"abc", std::nullopt},
        {"inf Hz", std::nullopt},
        {"nan", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto hz = parse_frequency(c.text);
        ASSERT_EQ(hz.has_value(), c.hz.has_value()) << c.text;
        if (hz) {
            EXPECT_NEAR(*hz, *c.hz, 1e-9 * *c.hz) << c.text;
        }
    }
}

TEST(ParamParsers, TogglesAndChoices) {
    for (const char* on : {"on", "ON", " True ", "tRuE"}) EXPECT_TRUE(parse_toggle(on)) << on;
    for (const char* off : {"off", "yes", "1", "", "onn"}) EXPECT_FALSE(parse_toggle(off)) << off;
    const std::vector<std::string> variants{"Tanh", "Soft knee"};
    EXPECT_EQ(parse_choice(" Soft knee ", variants), 1);
    EXPECT_EQ(parse_choice("Tanh", variants), 0);
    EXPECT_EQ(parse_choice("soft knee", variants), std::nullopt);
    EXPECT_EQ(parse_choice("", variants), std::nullopt);
}

} // namespace
