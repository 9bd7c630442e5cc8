// The history: bounded to the newest 1500 records in order, filled only through a free
// lock, viewed newest first and oldest first, and drained without a heap call.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis_rig.h"
#include "realtime/audio_path_probe.h"

namespace tarn::editor {
namespace {

std::vector<std::uint32_t> seqs(auto records) {
    std::vector<std::uint32_t> out;
    for (const MeterRecord& r : records)
        out.push_back(seq_of(r));
    return out;
}

std::vector<std::uint32_t> run(std::uint32_t first, std::uint32_t count) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < count; ++i)
        out.push_back(first + i);
    return out;
}

TEST(AnalysisHistory, EmptyAtFirst) {
    AnalysisRig rig;
    EXPECT_EQ(rig.state.drain(), 48000.0f);
    EXPECT_FALSE(rig.state.latest().has_value());
    EXPECT_TRUE(rig.state.tail(749).empty());
    EXPECT_TRUE(rig.state.newest(90).empty());
}

// One drain of 2000, and drains of 700 that wrap the storage at a different slot each time:
// either way only the newest 1500 remain, oldest first, with no seam.
TEST(AnalysisHistory, KeepsTheNewest1500InOrder) {
    struct Case {
        const char* name;
        std::uint32_t per_drain;
        std::uint32_t drains;
    };
    for (const Case c : {Case{"one drain of 2000", 2000, 1}, Case{"five drains of 700", 700, 5},
                         Case{"a full ring", 4096, 1}}) {
        SCOPED_TRACE(c.name);
        AnalysisRig rig;
        for (std::uint32_t d = 0; d < c.drains; ++d) {
            ASSERT_TRUE(rig.push(d * c.per_drain, c.per_drain));
            rig.state.drain();
        }
        const std::uint32_t total = c.per_drain * c.drains;
        ASSERT_EQ(rig.state.size(), 1500u);
        EXPECT_EQ(seqs(rig.state.tail(5000)), run(total - 1500, 1500));
        EXPECT_EQ(seqs(rig.state.tail(749)), run(total - 749, 749));
        EXPECT_EQ(seqs(rig.state.newest(3)),
                  (std::vector<std::uint32_t>{total - 1, total - 2, total - 3}));
        EXPECT_EQ(rig.state.newest(90)[89].input_max, static_cast<float>(total - 90));
        EXPECT_EQ(seq_of(*rig.state.latest()), total - 1);
    }
}

TEST(AnalysisHistory, ShorterThanAskedGivesWhatThereIs) {
    AnalysisRig rig;
    ASSERT_TRUE(rig.push(0, 5));
    rig.state.drain();
    EXPECT_EQ(seqs(rig.state.tail(749)), run(0, 5));
    EXPECT_EQ(seqs(rig.state.newest(90)), (std::vector<std::uint32_t>{4, 3, 2, 1, 0}));
    EXPECT_TRUE(rig.state.tail(0).empty());
}

// Another reader holds the feed's lock (here: the test, draining from inside its sink).
TEST(AnalysisDrain, HeldLockLeavesTheHistoryAndStillReadsTheRate) {
    AnalysisRig rig;
    ASSERT_TRUE(rig.push(0, 10));
    rig.state.drain();
    ASSERT_TRUE(rig.push(10, 5));
    rig.feed->set_sample_rate(96000.0f);

    float rate = 0.0f;
    std::size_t size_during = 0;
    ASSERT_TRUE(rig.feed->try_drain([&](const MeterRecord&) {
        if (rate != 0.0f) return;
        rate = rig.state.drain();
        size_during = rig.state.size();
    }));
    EXPECT_EQ(rate, 96000.0f);
    EXPECT_EQ(size_during, 10u);
    EXPECT_EQ(seqs(rig.state.tail(1500)), run(0, 10));

    // With the lock free again, the next frame drains what arrived meanwhile.
    ASSERT_TRUE(rig.push(15, 2));
    EXPECT_EQ(rig.state.drain(), 96000.0f);
    EXPECT_EQ(seqs(rig.state.newest(3)), (std::vector<std::uint32_t>{16, 15, 9}));
}

TEST(AnalysisDrain, AllocatesNothingAndTakesNoLock) {
    AnalysisRig rig;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(rig.push(0, 4096));
        probe::begin();
        const float rate = rig.state.drain();
        const probe::Counts counts = probe::end();
        EXPECT_EQ(rate, 48000.0f);
        EXPECT_EQ(counts.heap, 0u);
        if (probe::sees_libc_calls()) {
            EXPECT_EQ(counts.locks, 0u);
        }
    }
    EXPECT_EQ(seq_of(*rig.state.latest()), 4095u);
}

TEST(AnalysisState, StartsWithTheMetersAtRest) {
    AnalysisRig rig;
    const AnalysisMemory& m = rig.state.memory();
    const float rest[meter_count] = {-120.0f, 0.0f, 0.0f, -120.0f}; // IN, ENV, STG, OUT
    for (std::size_t i = 0; i < meter_count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.meters[i].displayed, rest[i]);
        EXPECT_EQ(m.meters[i].held, rest[i]);
        EXPECT_EQ(m.meters[i].hold_timer, 0.0f);
        EXPECT_EQ(m.meters[i].read_out.shown, rest[i]);
        EXPECT_TRUE(std::isinf(m.meters[i].read_out.maximum) && m.meters[i].read_out.maximum < 0);
        EXPECT_EQ(m.meters[i].read_out.timer, 0.0f);
    }
    EXPECT_EQ(m.excess.shown, -120.0f);
    EXPECT_TRUE(std::isinf(m.excess.maximum) && m.excess.maximum < 0);
    EXPECT_EQ(m.excess.timer, 0.0f);
    EXPECT_EQ(m.signal_scale, 1.0f);
}

} // namespace
} // namespace tarn::editor
