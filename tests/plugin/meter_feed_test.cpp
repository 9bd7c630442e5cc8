// The meter ring and feed on their own: capacity, order, dropping, the try-lock, and a
// producer and a consumer thread racing each other.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "plugin/meter_feed.h"

namespace tarn {
namespace {

// A record whose every field says which push it came from, so a torn copy shows.
MeterRecord stamped(std::uint32_t seq) {
    const float s = static_cast<float>(seq);
    return {s, s + 1, s + 2, s + 3, s + 4, s + 5, s + 6, s + 7, s + 8, s + 9, s + 10};
}

bool whole(const MeterRecord& r, std::uint32_t& seq) {
    float f[11];
    std::memcpy(f, &r, sizeof f);
    for (int i = 1; i < 11; ++i)
        if (f[i] != f[0] + static_cast<float>(i)) return false;
    seq = static_cast<std::uint32_t>(f[0]);
    return true;
}

std::vector<std::uint32_t> drain(MeterFeed& feed) {
    std::vector<std::uint32_t> seqs;
    EXPECT_TRUE(feed.try_drain([&](const MeterRecord& r) {
        std::uint32_t s = 0;
        EXPECT_TRUE(whole(r, s));
        seqs.push_back(s);
    }));
    return seqs;
}

TEST(MeterRecord, StartsAtTheFoldsNeutralValues) {
    const MeterRecord r;
    const float big = std::numeric_limits<float>::max();
    EXPECT_EQ(r.input_min, big);
    EXPECT_EQ(r.input_max, -big);
    EXPECT_EQ(r.stage_out_min, 3.4028235e38f);
    EXPECT_EQ(r.stage_out_max, -3.4028235e38f);
    EXPECT_EQ(r.env_gain_min, 1.0f);
    EXPECT_EQ(r.output_gain, 1.0f);
    for (float v : {r.stage_in_peak, r.env_level_max, r.band_low, r.band_mid, r.band_high})
        EXPECT_EQ(v, 0.0f);
}

TEST(MeterFeed, RingWithoutConsumerFillsAt4096AndDropsTheRest) {
    auto [producer, consumer] = MeterRing::create();
    MeterFeed feed(std::move(consumer));
    std::uint32_t accepted = 0;
    for (std::uint32_t i = 0; i < 5000; ++i)
        accepted += producer.push(stamped(i)) ? 1u : 0u;
    EXPECT_EQ(accepted, 4096u);

    // The oldest records survive: nothing was overwritten.
    std::vector<std::uint32_t> seqs = drain(feed);
    ASSERT_EQ(seqs.size(), 4096u);
    for (std::uint32_t i = 0; i < 4096; ++i)
        ASSERT_EQ(seqs[i], i);

    // Drained, it accepts again, and keeps order across the index wrap at 8192.
    for (std::uint32_t round = 0; round < 3; ++round) {
        for (std::uint32_t i = 0; i < 3000; ++i)
            ASSERT_TRUE(producer.push(stamped(i)));
        seqs = drain(feed);
        ASSERT_EQ(seqs.size(), 3000u);
        for (std::uint32_t i = 0; i < 3000; ++i)
            ASSERT_EQ(seqs[i], i);
    }
}

TEST(MeterFeed, BusyLockSkipsTheDrainWithoutWaiting) {
    auto [producer, consumer] = MeterRing::create();
    MeterFeed feed(std::move(consumer));
    ASSERT_TRUE(producer.push(stamped(7)));
    int outer = 0, inner = 0;
    bool nested = true;
    feed.try_drain([&](const MeterRecord&) {
        ++outer;
        nested = feed.try_drain([&](const MeterRecord&) { ++inner; });
    });
    EXPECT_EQ(outer, 1);
    EXPECT_FALSE(nested);
    EXPECT_EQ(inner, 0);
    EXPECT_TRUE(feed.try_drain([](const MeterRecord&) {})); // released again
}

// A producer that keeps pace (here: one push per record taken) cannot keep the editor in
// one drain forever: a call takes at most one ring's worth, in order.
TEST(MeterFeed, DrainTakesAtMostOneRingPerCall) {
    auto [producer, consumer] = MeterRing::create();
    MeterFeed feed(std::move(consumer));
    std::uint32_t next = 0;
    while (producer.push(stamped(next)))
        ++next;
    std::uint32_t taken = 0;
    feed.try_drain([&, &p = producer](const MeterRecord& r) {
        std::uint32_t s = 0;
        EXPECT_TRUE(whole(r, s));
        EXPECT_EQ(s, taken++);
        EXPECT_TRUE(p.push(stamped(next++)));
    });
    EXPECT_EQ(taken, 4096u);
    EXPECT_EQ(drain(feed).size(), 4096u);
}

TEST(MeterFeed, SampleRateIs48kUntilPublished) {
    auto [producer, consumer] = MeterRing::create();
    MeterFeed feed(std::move(consumer));
    EXPECT_EQ(feed.sample_rate(), 48000.0f);
    feed.set_sample_rate(44100.0f);
    EXPECT_EQ(feed.sample_rate(), 44100.0f);
}

// Producer and consumer at full speed: every drained record is whole and the sequence only
// moves forward (gaps are drops while the ring was full). Also runs under ThreadSanitizer.
TEST(ConcurrencyMeterFeed, RecordsArriveWholeAndInOrder) {
    auto [producer, consumer] = MeterRing::create();
    MeterFeed feed(std::move(consumer));
    constexpr std::uint32_t last = (1u << 24) - 16; // the stamps stay exact in f32
    std::atomic<bool> stop{false};
    std::atomic<std::uint32_t> pushed{0};

    std::thread audio([&, p = std::move(producer)]() mutable {
        std::uint32_t seq = 0, ok = 0;
        while (!stop.load(std::memory_order_relaxed) && seq < last)
            ok += p.push(stamped(seq++));
        pushed.store(ok);
    });

    std::uint32_t received = 0, torn = 0, backwards = 0;
    std::int64_t previous = -1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    auto take = [&](const MeterRecord& r) {
        std::uint32_t s = 0;
        if (!whole(r, s)) ++torn;
        if (static_cast<std::int64_t>(s) <= previous) ++backwards;
        previous = s;
        ++received;
    };
    while (std::chrono::steady_clock::now() < until)
        feed.try_drain(take);
    stop.store(true);
    audio.join();
    feed.try_drain(take);

    EXPECT_EQ(torn, 0u);
    EXPECT_EQ(backwards, 0u);
    EXPECT_EQ(received, pushed.load());
    EXPECT_GT(received, 4096u);
}

} // namespace
} // namespace tarn
