// The block path must give exactly what the per-sample loop gives: the same output bits,
// the same engine state and the same meter records, wherever a loud frame falls and
// however the host cuts the blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/limiter.h"
#include "plugin/limiter_settings_from_params.h"
#include "plugin/meter_window.h"
#include "plugin/plugin_rig.h"

namespace tarn {
namespace {

using test_rig::Buffer;

// Quiet passages (a 0.3 sine) broken by loud bursts of a few samples up to +6 dB, at
// places that fall anywhere in a block, far enough apart for a 10 ms release to bring the
// envelope back to rest; the second channel differs.
Buffer bursts(std::size_t n) {
    Buffer b = test_rig::sine(2, n, 0.3, 97.0);
    const std::size_t at[] = {700, 701, 1500, 12047, 12048, 23000, 33100, 44000};
    for (std::size_t i : at)
        if (i < n) {
            b[0][i] = 2.0f;
            b[1][i] = -1.2f;
        }
    // Silence of both signs after a small step at the start of each meter window: the
    // zeros that the meters keep depend on the order they are folded in, with the engine
    // at rest and, after the burst that opens the passage, at work.
    for (std::size_t i = 40000; i < 48000 && i < n; ++i)
        for (std::size_t c = 0; c < 2; ++c)
            b[c][i] = i == 40000               ? 2.0f
                      : i % 192 == 0           ? 0.25f
                      : i % 192 == 1 && c == 0 ? -0.0f
                                               : 0.0f;
    for (std::size_t i = 36000; i < 36400 && i < n; ++i)
        b[1][i] = 1.5f * b[1][i] / 0.3f;
    return b;
}

struct Case {
    float hold_ms;
    bool envelope;
    int mode;     // 0 saturator, 1 residual
    int detector; // 0 "Peak hold", 1 "Per band"
};

// With drive 0 dB and output 0 dB the plug-in's output is the engine's, sample by sample,
// and its meter records are the engine's reports folded one by one.
TEST(BlockPath, OutputAndMetersMatchTheEngineFrameByFrame) {
    const Case cases[] = {{30.0f, true, 0, 0},  {0.0f, true, 0, 0},  {2.0f, true, 0, 0},
                          {30.0f, false, 0, 0}, {30.0f, true, 1, 0}, {30.0f, true, 0, 1}};
    for (const Case& k : cases) {
        for (std::size_t block : {512u, 37u, 1u}) {
            SCOPED_TRACE(testing::Message()
                         << "hold " << k.hold_ms << " envelope " << k.envelope << " mode " << k.mode
                         << " detector " << k.detector << " block " << block);
            TarnPlugin plug;
            TarnParams& p = *plug.params();
            p.output.set_plain(0.0f);
            p.release.set_plain(10.0f);
            p.hold.set_plain(k.hold_ms);
            p.env_on.set_plain(k.envelope);
            p.mode.set_plain(k.mode);
            p.detector.set_plain(k.detector);
            p.editor_window().open.store(true);
            plug.activate(test_rig::fs48, 2);
            plug.reset();
            dsp::Limiter engine(2, limiter_settings_from_params(p), 48000.0);
            auto [producer, consumer] = MeterRing::create();
            MeterWindow meter(std::move(producer));
            meter.configure(test_rig::fs48);

            const Buffer in = bursts(48000);
            Buffer out = in;
            test_rig::run(plug, out, block);
            for (std::size_t i = 0; i < in[0].size(); ++i) {
                const double x[2] = {in[0][i], in[1][i]};
                double frame[2] = {x[0], x[1]};
                meter.fold(x, frame, 2, engine.process_frame(frame), 1.0);
                for (int c = 0; c < 2; ++c)
                    ASSERT_TRUE(test_rig::same_bits(out[c][i], static_cast<float>(frame[c])))
                        << "channel " << c << " sample " << i;
            }
            std::vector<MeterRecord> got, want;
            plug.meter_feed()->try_drain([&](const MeterRecord& r) { got.push_back(r); });
            for (MeterRecord r; consumer.pop(r);)
                want.push_back(r);
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(std::memcmp(&got[i], &want[i], sizeof(MeterRecord)), 0) << "record " << i;
        }
    }
}

struct Rendered {
    std::vector<MeterRecord> records;
    Buffer out;
};

Rendered render(std::size_t block, float output_db, bool bypass) {
    TarnPlugin plug;
    TarnParams& p = *plug.params();
    p.output.set_plain(output_db);
    p.release.set_plain(10.0f);
    p.bypass.set_plain(bypass);
    p.editor_window().open.store(true);
    plug.activate(test_rig::fs48, 2);
    plug.reset();
    Rendered r{{}, bursts(48000)};
    test_rig::run(plug, r.out, block);
    plug.meter_feed()->try_drain([&](const MeterRecord& m) { r.records.push_back(m); });
    return r;
}

// Meter windows and the output gain multiply, cut into blocks of every size: one sample at
// a time the block path never covers more than a frame, so that is the per-sample answer.
TEST(BlockPath, MeterRecordsAndOutputDoNotDependOnTheBlockSize) {
    for (const auto& [output_db, bypass] :
         {std::pair{-2.0f, false}, {0.0f, false}, {-2.0f, true}}) {
        SCOPED_TRACE(testing::Message() << "output " << output_db << " bypass " << bypass);
        const Rendered one = render(1, output_db, bypass);
        ASSERT_GT(one.records.size(), 200u);
        for (std::size_t block : {512u, 100u, 192u}) {
            SCOPED_TRACE(testing::Message() << "block " << block);
            const Rendered r = render(block, output_db, bypass);
            ASSERT_EQ(r.records.size(), one.records.size());
            for (std::size_t i = 0; i < r.records.size(); ++i)
                ASSERT_EQ(std::memcmp(&r.records[i], &one.records[i], sizeof(MeterRecord)), 0)
                    << "record " << i;
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(test_rig::first_difference(r.out[c], one.out[c]), -1) << "channel " << c;
        }
    }
}

} // namespace
} // namespace tarn
