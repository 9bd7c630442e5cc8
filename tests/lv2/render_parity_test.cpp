// The same input rendered through the LV2 bundle and through Tarn.clap (the
// tarn-render CLAP host) comes out bit for bit the same, for settings given
// before the start and for automation between blocks: LV2 port values reach
// the parameters as the CLAP host's events do, the enabled port's inverted
// sense included.

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/params/choice_param.h"
#include "lv2/lv2_host.h"
#include "lv2/signal.h"
#include "plugin/tarn_params.h"
#include "tarn-render/clap_host.h"

namespace tarn {
namespace {

// A parameter value in the parameter's own units: dB, ms, a choice's index,
// a switch as 0 or 1 (the bypass: 1 is bypassed).
struct Change {
    const char* id;
    float value;
};
// Applied before the given block.
struct Automation {
    std::size_t block;
    Change change;
};
struct Case {
    const char* name;
    uint32_t channels;
    std::vector<Change> initial;
    std::vector<Automation> automation;
};

// Sizes that cross the 20 ms glides and the 4 ms meter windows at odd places.
constexpr uint32_t block_sizes[] = {512, 1, 300, 1024, 64, 2048, 7, 960};
constexpr std::size_t blocks = 24;

const TarnParams& params() {
    static const auto p = TarnParams::create();
    return *p;
}

const fw::Param& param(const char* id) {
    const fw::Param* p = params().find_by_id(id);
    if (p == nullptr) throw std::invalid_argument(id);
    return *p;
}

// The text the CLAP host types into the plug-in's parser for a change.
std::string clap_text(const Change& c) {
    const fw::Param& p = param(c.id);
    switch (p.kind()) {
    case fw::ParamKind::continuous: {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(c.value));
        return text;
    }
    case fw::ParamKind::toggle:
        return c.value > 0.5f ? "On" : "Off";
    case fw::ParamKind::choice:
        return p.as_choice()->variants()[static_cast<std::size_t>(c.value)];
    }
    return {};
}

// What the LV2 host writes into the port: the bypass is the enabled port.
const char* lv2_symbol(const Change& c) { return param(c.id).is_bypass() ? "enabled" : c.id; }
float lv2_value(const Change& c) {
    return param(c.id).is_bypass() ? (c.value > 0.5f ? 0.0f : 1.0f) : c.value;
}

using Channels = std::vector<std::vector<float>>;

Channels render_lv2(const Case& k, const Channels& input) {
    lv2_test::World world;
    lv2_test::Instance lv2(world, k.channels == 2 ? lv2_test::stereo_uri : lv2_test::mono_uri);
    EXPECT_TRUE(lv2.valid());
    if (!lv2.valid()) return {};
    lv2.connect_audio();
    for (const Change& c : k.initial) lv2.control(lv2_symbol(c)) = lv2_value(c);
    lv2.activate();
    Channels out(k.channels);
    std::size_t at = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        for (const Automation& a : k.automation)
            if (a.block == b) lv2.control(lv2_symbol(a.change)) = lv2_value(a.change);
        const uint32_t n = block_sizes[b % std::size(block_sizes)];
        for (uint32_t c = 0; c < k.channels; ++c) {
            std::copy_n(input[c].begin() + static_cast<long>(at), n, lv2.in(c).begin());
        }
        lv2.run(n);
        for (uint32_t c = 0; c < k.channels; ++c)
            out[c].insert(out[c].end(), lv2.out(c).begin(), lv2.out(c).begin() + n);
        at += n;
    }
    lv2.deactivate();
    return out;
}

Channels render_clap(const Case& k, const Channels& input) {
    std::string error;
    auto clap = render::ClapHost::open(TARN_CLAP_PATH, error);
    EXPECT_NE(clap, nullptr) << error;
    if (clap == nullptr) return {};
    for (const Change& c : k.initial) EXPECT_TRUE(clap->set_text(c.id, clap_text(c), error)) << error;
    EXPECT_TRUE(clap->activate(48000.0, k.channels, 8192, error)) << error;
    EXPECT_EQ(clap->channels(), k.channels);
    Channels out(k.channels);
    std::vector<float> in_block, out_block;
    std::size_t at = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        for (const Automation& a : k.automation)
            if (a.block == b) {
                EXPECT_TRUE(clap->set_text(a.change.id, clap_text(a.change), error)) << error;
            }
        const uint32_t n = block_sizes[b % std::size(block_sizes)];
        in_block.assign(std::size_t{n} * k.channels, 0.0f);
        out_block.assign(in_block.size(), 0.0f);
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t c = 0; c < k.channels; ++c) in_block[i * k.channels + c] = input[c][at + i];
        clap->process(in_block.data(), out_block.data(), n, k.channels);
        for (uint32_t c = 0; c < k.channels; ++c)
            for (uint32_t i = 0; i < n; ++i) out[c].push_back(out_block[i * k.channels + c]);
        at += n;
    }
    clap->deactivate();
    return out;
}

std::size_t total_frames() {
    std::size_t n = 0;
    for (std::size_t b = 0; b < blocks; ++b) n += block_sizes[b % std::size(block_sizes)];
    return n;
}

TEST(Lv2Render, SameBitsAsClapForEverySettingAndAutomation) {
    const std::vector<Case> cases = {
        {"defaults", 2, {}, {}},
        {"driven saturator", 2, {{"drive", 12.0f}, {"threshold", -6.0f}, {"output", 0.0f}}, {}},
        {"laws and asymmetry", 2, {{"law", 2}, {"asymmetry", 60.0f}, {"buffer", 3.5f}},
         {{5, {"law", 3}}, {11, {"law", 1}}, {15, {"asymmetry", 0.0f}}}},
        {"residual cascade", 2,
         {{"mode", 1}, {"topology", 2}, {"cutoff1", 300.0f}, {"cutoff2", 2500.0f}, {"step", 4.5f}},
         {{9, {"topology", 1}}, {13, {"cutoff1", 42.5f}}}},
        {"per band envelope", 2,
         {{"detector", 1}, {"attack", 7.125f}, {"release", 620.0f}, {"hold", 4.0f}, {"periods", 7.875f}},
         {{4, {"release", 33.3f}}, {10, {"env_on", 0}}, {16, {"env_on", 1}}}},
        {"follow buffer and removed", 2, {{"out_follow", 1}, {"listen", 1}, {"buffer", 2.0f}},
         {{6, {"listen", 0}}, {8, {"out_follow", 0}}}},
        {"bypassed from the start", 2, {{"bypass", 1}, {"drive", 9.0f}}, {{7, {"bypass", 0}}}},
        {"drive, output and bypass automated", 2, {{"drive", 3.0f}},
         {{1, {"drive", 18.0f}},
          {3, {"drive", 0.5f}},
          {4, {"output", -9.0f}},
          {6, {"bypass", 1}},
          {8, {"bypass", 0}},
          {12, {"mode", 1}},
          {14, {"output", 4.0f}},
          {18, {"drive", 24.0f}}}},
        {"mono", 1, {{"drive", 6.0f}, {"output", -1.0f}}, {{2, {"drive", 10.0f}}, {9, {"bypass", 1}}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Channels input = lv2_test::loud_signal(total_frames(), k.channels);
        const Channels lv2 = render_lv2(k, input);
        const Channels clap = render_clap(k, input);
        ASSERT_EQ(lv2.size(), k.channels);
        ASSERT_EQ(clap.size(), k.channels);
        for (uint32_t c = 0; c < k.channels; ++c) {
            ASSERT_EQ(lv2[c].size(), clap[c].size());
            std::size_t first = lv2[c].size();
            for (std::size_t i = 0; i < lv2[c].size() && first == lv2[c].size(); ++i)
                if (std::bit_cast<uint32_t>(lv2[c][i]) != std::bit_cast<uint32_t>(clap[c][i])) first = i;
            EXPECT_EQ(first, lv2[c].size())
                << "channel " << c << " differs from sample " << first << ": lv2 " << lv2[c][first]
                << ", clap " << clap[c][first];
        }
        // The output is the processed signal, not the input passed along.
        EXPECT_NE(lv2[0], input[0]);
    }
}

}  // namespace
}  // namespace tarn
