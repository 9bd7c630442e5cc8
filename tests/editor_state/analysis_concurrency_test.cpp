// The audio thread pushing while the editor drains: every frame's history is one unbroken
// run of records in push order (the producer retries a full ring, so nothing is dropped).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "analysis_rig.h"

namespace tarn::editor {
namespace {

TEST(ConcurrencyAnalysisDrain, HistoryStaysInPushOrderWhileTheProducerRuns) {
    constexpr std::uint32_t total = 100000;
    AnalysisRig rig;
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (std::uint32_t i = 0; i < total; ++i)
            while (!rig.producer.push(stamped(i)))
                std::this_thread::yield();
        done.store(true, std::memory_order_release);
    });

    // Once the producer is done, one more drain empties the ring (it holds one drain's
    // worth at most).
    std::uint32_t frames = 0;
    bool in_order = true;
    for (bool finished = false; !finished; ++frames) {
        finished = done.load(std::memory_order_acquire);
        rig.state.drain();
        const auto held = rig.state.tail(AnalysisState::history_capacity);
        for (std::size_t i = 1; i < held.size(); ++i)
            in_order = in_order && seq_of(held[i]) == seq_of(held[i - 1]) + 1;
    }
    audio.join();
    EXPECT_TRUE(in_order);
    EXPECT_EQ(rig.state.size(), AnalysisState::history_capacity);
    EXPECT_EQ(seq_of(*rig.state.latest()), total - 1);
    EXPECT_GT(frames, 1u);
}

} // namespace
} // namespace tarn::editor
