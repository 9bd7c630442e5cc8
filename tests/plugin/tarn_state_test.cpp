#include "plugin/tarn_state.h"

#include "framework/state_fake_params.h"
#include "framework/state_streams.h"
#include "plugin/limiter_settings_from_params.h"
#include "plugin/tarn_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarn {
namespace {

using test::clap_framed;
using test::LogRecord;
using test::snapshot;

constexpr std::string_view fresh_document =
    R"({"version":"0.1.2","params":{"asymmetry":{"f32":0.0},"attack":{"f32":3.0},)"
    R"("buffer":{"f32":1.0},"bypass":{"bool":false},"cutoff1":{"f32":150.0},)"
    R"("cutoff2":{"f32":600.0},"detector":{"i32":0},"drive":{"f32":0.0},"env_on":{"bool":true},)"
    R"("hold":{"f32":30.0},"law":{"i32":0},"listen":{"i32":0},"mode":{"i32":0},)"
    R"("out_follow":{"bool":false},"output":{"f32":-2.0},"periods":{"f32":3.0},)"
    R"("release":{"f32":150.0},"step":{"f32":3.0},"threshold":{"f32":-1.5},)"
    R"("topology":{"i32":0}},"fields":{}})";

TEST(TarnState, FreshInstanceSavesTheKnownDocument) {
    ASSERT_EQ(fresh_document.size(), 477u);
    TarnParams params;
    EXPECT_EQ(state_document(params), fresh_document);

    test::SinkStream clap;
    ASSERT_TRUE(save_clap_state(params, clap.writer()));
    EXPECT_EQ(clap.bytes.size(), 485u);
    EXPECT_EQ(clap.bytes, clap_framed(477, fresh_document));
    EXPECT_EQ(clap.bytes.substr(0, 8), std::string("\xdd\x01\0\0\0\0\0\0", 8));

    test::MemoryStream vst3;
    ASSERT_TRUE(save_vst3_state(params, vst3.stream()));
    EXPECT_EQ(vst3.bytes, fresh_document);
}

// Every parameter away from its default, at values that are awkward to write.
void set_awkward(TarnParams& p, int row) {
    constexpr float denormal = std::numeric_limits<float>::denorm_min();
    if (row == 0) {
        p.mode.set_plain(1);
        p.drive.set_plain(std::numeric_limits<float>::min());
        p.threshold.set_plain(-denormal);
        p.buffer.set_plain(std::nextafter(1.0f, 2.0f));
        p.law.set_plain(3);
        p.asymmetry.set_plain(-0.0f);
        p.output.set_plain(-23.999998f);
        p.out_follow.set_plain(true);
        p.env_on.set_plain(false);
        p.detector.set_plain(1);
        p.attack.set_plain(0.1f);
        p.release.set_plain(1999.9999f);
        p.hold.set_plain(denormal);
        p.periods.set_plain(29.999998f);
        p.topology.set_plain(2);
        p.cutoff1.set_plain(std::nextafter(150.0f, 0.0f));
        p.cutoff2.set_plain(11999.999f);
        p.step.set_plain(1e-45f);
        p.listen.set_plain(1);
        p.bypass.set_plain(true);
    } else {
        // Indices outside the lists are kept as they are.
        p.mode.set_plain(-1);
        p.law.set_plain(std::numeric_limits<int32_t>::max());
        p.topology.set_plain(std::numeric_limits<int32_t>::min());
        p.drive.set_plain(0.1f);
        p.threshold.set_plain(-0.0f);
        p.hold.set_plain(1e-30f);
    }
}

TEST(TarnState, SaveThenLoadIntoFreshInstanceReproducesEveryValue) {
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        TarnParams saved;
        set_awkward(saved, row);
        test::SinkStream clap;
        ASSERT_TRUE(save_clap_state(saved, clap.writer()));
        test::MemoryStream vst3;
        ASSERT_TRUE(save_vst3_state(saved, vst3.stream()));

        TarnParams from_clap;
        int applied = 0;
        test::SourceStream source{.bytes = clap.bytes};
        ASSERT_TRUE(load_clap_state(from_clap, source.reader(), [&] { ++applied; }));
        EXPECT_EQ(applied, 1);
        EXPECT_EQ(snapshot(from_clap), snapshot(saved));

        TarnParams from_vst3;
        vst3.pos = 0;
        ASSERT_TRUE(load_vst3_state(from_vst3, vst3.stream()));
        EXPECT_EQ(snapshot(from_vst3), snapshot(saved));
    }
}

TEST(TarnState, LoadCases) {
    const struct {
        const char* name;
        std::string params; // the "params" object
        bool loaded;
        void (*expect)(TarnParams&); // what changes against the starting values
    } cases[] = {
        {"empty params and fields", "{}", true, [](TarnParams&) {}},
        {"drive only", R"({"drive":{"f32":6.0}})", true,
         [](TarnParams& p) { p.drive.set_plain(6.0f); }},
        {"law as f32: wrong kind", R"({"law":{"f32":1.0}})", true, [](TarnParams&) {}},
        {"law index 2", R"({"law":{"i32":2}})", true, [](TarnParams& p) { p.law.set_plain(2); }},
        {"law as string", R"({"law":{"string":"Smooth"}})", true, [](TarnParams&) {}},
        {"bypass as i32: wrong kind", R"({"bypass":{"i32":1},"mode":{"bool":true}})", true,
         [](TarnParams&) {}},
        {"unknown id skipped, the rest applies",
         R"({"unknown_id":{"f32":-1.0},"hold":{"f32":5.0}})", true,
         [](TarnParams& p) { p.hold.set_plain(5.0f); }},
        {"drive null", R"({"threshold":{"f32":-6.0},"drive":{"f32":null}})", false,
         [](TarnParams&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Start away from the defaults: a load must not reset what it does not name.
        TarnParams params;
        set_awkward(params, 0);
        TarnParams expected;
        set_awkward(expected, 0);
        c.expect(expected);

        const std::string doc = R"({"version":"0.0.9","params":)" + c.params + R"(,"fields":{}})";
        test::SourceStream source{.bytes = clap_framed(doc.size(), doc)};
        EXPECT_EQ(load_clap_state(params, source.reader()), c.loaded);
        EXPECT_EQ(snapshot(params), snapshot(expected));
    }

    TarnParams params;
    const std::string no_params = R"({"version":"0.1.2","fields":{}})";
    test::SourceStream source{.bytes = clap_framed(no_params.size(), no_params)};
    EXPECT_FALSE(load_clap_state(params, source.reader()));
    EXPECT_EQ(state_document(params), fresh_document);
}

TEST(TarnState, LawIndexTwoSelectsFirmKnee) {
    TarnParams params;
    test::MemoryStream stream{.bytes = R"({"params":{"law":{"i32":2}},"fields":{}})"};
    ASSERT_TRUE(load_vst3_state(params, stream.stream()));
    EXPECT_EQ(params.saturator_law(), dsp::SaturatorLaw::firm_knee);
    EXPECT_EQ(params.law.value_text(false), "Firm knee");
}

// What the host shows, what the engine runs and what the next save writes are one variant.
TEST(TarnState, ChoiceIndexOutsideTheListLoadsAsTheNearestVariant) {
    TarnParams params;
    test::MemoryStream stream{.bytes = R"({"params":{"mode":{"i32":5},"law":{"i32":-2}},"fields":{}})"};
    ASSERT_TRUE(load_vst3_state(params, stream.stream()));
    EXPECT_EQ(params.mode.normalized(), 1.0f);
    EXPECT_EQ(params.mode.value_text(false), "Residual");
    EXPECT_EQ(params.stage_mode(), StageMode::residual);
    EXPECT_TRUE(limiter_settings_from_params(params).residual);
    EXPECT_EQ(params.law.value_text(false), "Tanh");
    const std::string saved = state_document(params);
    EXPECT_NE(saved.find(R"("mode":{"i32":1})"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"("law":{"i32":0})"), std::string::npos) << saved;
}

} // namespace
} // namespace tarn
