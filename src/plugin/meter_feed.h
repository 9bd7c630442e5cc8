#pragma once
// The meter ring and the part of it the editor holds.

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "framework/spsc_ring.h"
#include "plugin/meter_record.h"

namespace tarn {

// 4096 records: 16.4 s of audio at one record per 4 ms.
using MeterRing = fw::SpscRing<MeterRecord, 4096>;

// Shared by the plug-in object and the editor. Activation publishes the sample rate (the
// audio thread only pushes records, through the producer end the plug-in object holds);
// the consumer end is the editor's, behind a one-byte lock that is only ever tried, so a
// second reader skips a frame instead of waiting.
class MeterFeed {
  public:
    explicit MeterFeed(MeterRing::Consumer consumer) : consumer_(std::move(consumer)) {}

    MeterFeed(const MeterFeed&) = delete;
    MeterFeed& operator=(const MeterFeed&) = delete;

    // [main-thread] (the editor's) Pops every waiting record, in order, into sink(const MeterRecord&).
    // Returns false without waiting when another reader holds the lock. At most one ring's
    // worth per call, so a producer that keeps pace cannot hold the editor here forever.
    template <class Sink> bool try_drain(Sink&& sink) {
        if (lock_.exchange(1, std::memory_order_acquire) != 0) return false;
        MeterRecord record;
        for (std::size_t n = 0; n < MeterRing::capacity && consumer_.pop(record); ++n)
            sink(record);
        lock_.store(0, std::memory_order_release);
        return true;
    }

    // [thread-safe] Sample rate of the last activation in Hz; 48000 before the first.
    float sample_rate() const noexcept {
        return std::bit_cast<float>(sample_rate_bits_.load(std::memory_order_relaxed));
    }
    // [main-thread & !active] Publishes the sample rate; called by activation.
    void set_sample_rate(float fs) noexcept {
        sample_rate_bits_.store(std::bit_cast<std::uint32_t>(fs), std::memory_order_relaxed);
    }

  private:
    static_assert(std::atomic<std::uint8_t>::is_always_lock_free);
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

    std::atomic<std::uint8_t> lock_{0}; // 0 = free; guards consumer_
    MeterRing::Consumer consumer_;      // editor's end of the ring
    std::atomic<std::uint32_t> sample_rate_bits_{
        std::bit_cast<std::uint32_t>(48000.0f)}; // f32 bits
};

} // namespace tarn
