#pragma once
// A wait-free single-producer, single-consumer ring of plain records.
//
// The two ends are separate objects so that each thread owns its end outright:
// the producer end keeps its tail and a private copy of the head, the consumer
// end its head and a private copy of the tail. Only the two published indices
// are shared, each on its own cache line. Indices run over [0, 2 * Capacity):
// the slot of index i is i mod Capacity, the records waiting are
// (tail - head) mod (2 * Capacity), and Capacity waiting means full. A full
// ring drops the new record instead of overwriting an old one.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace tarn::fw {

template <class T, std::size_t Capacity> class SpscRing {
    static_assert(std::is_trivially_copyable_v<T>, "records cross threads by plain copy");
    static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0,
                  "capacity must be a power of two");
    static_assert(Capacity <= (std::size_t{1} << 30), "indices are 32-bit words");
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

  public:
    static constexpr std::size_t capacity = Capacity;
    static constexpr std::uint32_t index_span = static_cast<std::uint32_t>(2 * Capacity);

    class Producer;
    class Consumer;

    // Builds one ring and its two ends (allocates the slots; never call from the audio thread).
    static std::pair<Producer, Consumer> create() {
        auto ring = std::make_shared<SpscRing>();
        return {Producer(ring), Consumer(ring)};
    }

    // The end used by the one writing thread.
    class Producer {
      public:
        Producer() = default;

        // Wait-free. False when the ring is full: the record is dropped, nothing is overwritten.
        bool push(const T& record) noexcept {
            SpscRing& r = *ring_;
            if (waiting(tail_, head_copy_) == Capacity) {
                head_copy_ = r.head_.value.load(std::memory_order_acquire);
                if (waiting(tail_, head_copy_) == Capacity) return false;
            }
            r.slots_[tail_ & (Capacity - 1)] = record;
            tail_ = advance(tail_);
            r.tail_.value.store(tail_, std::memory_order_release);
            return true;
        }

        // Wait-free. Free slots now; the consumer can only add to them.
        std::size_t room() noexcept {
            head_copy_ = ring_->head_.value.load(std::memory_order_acquire);
            return Capacity - waiting(tail_, head_copy_);
        }

        bool valid() const noexcept { return ring_ != nullptr; }

      private:
        friend class SpscRing;
        explicit Producer(std::shared_ptr<SpscRing> ring) : ring_(std::move(ring)) {}

        std::shared_ptr<SpscRing> ring_; // shared storage
        std::uint32_t tail_ = 0;         // next slot to write; published as the ring's tail
        std::uint32_t head_copy_ = 0;    // last head seen from the consumer
    };

    // The end used by the one reading thread.
    class Consumer {
      public:
        Consumer() = default;

        // Wait-free. False when nothing is waiting.
        bool pop(T& out) noexcept {
            SpscRing& r = *ring_;
            if (head_ == tail_copy_) {
                tail_copy_ = r.tail_.value.load(std::memory_order_acquire);
                if (head_ == tail_copy_) return false;
            }
            out = r.slots_[head_ & (Capacity - 1)];
            head_ = advance(head_);
            r.head_.value.store(head_, std::memory_order_release);
            return true;
        }

        bool valid() const noexcept { return ring_ != nullptr; }

      private:
        friend class SpscRing;
        explicit Consumer(std::shared_ptr<SpscRing> ring) : ring_(std::move(ring)) {}

        std::shared_ptr<SpscRing> ring_; // shared storage
        std::uint32_t head_ = 0;         // next slot to read; published as the ring's head
        std::uint32_t tail_copy_ = 0;    // last tail seen from the producer
    };

  private:
    static constexpr std::size_t cache_line = 64;

    struct alignas(cache_line) Index {
        std::atomic<std::uint32_t> value{0};
    };

    static std::size_t waiting(std::uint32_t tail, std::uint32_t head) noexcept {
        return (tail - head) & (index_span - 1);
    }
    static std::uint32_t advance(std::uint32_t i) noexcept { return (i + 1) & (index_span - 1); }

    Index head_;                                          // written by the consumer only
    Index tail_;                                          // written by the producer only
    alignas(cache_line) std::array<T, Capacity> slots_{}; // slot i written before tail passes it
};

} // namespace tarn::fw
