#pragma once
// The editor's bounded history of meter records.

#include <cstddef>
#include <span>
#include <vector>

#include "plugin/meter_record.h"

namespace tarn::editor {

// The newest `capacity` records, in arrival order; a full history drops its oldest record
// for each new one. The storage is sized once at construction and never grows.
//
// Each record is written twice, at slot i and at slot i + capacity, so the newest n records
// (n up to capacity) always lie side by side in memory and reach the views as one span,
// without a copy and without a seam where the ring wraps.
class MeterHistory {
  public:
    static constexpr std::size_t capacity = 1500; // 6 s at one record per 4 ms

    MeterHistory() : slots_(2 * capacity) {}

    // Appends r at the newest end. Allocates nothing.
    void push(const MeterRecord& r) noexcept {
        slots_[next_] = r;
        slots_[next_ + capacity] = r;
        next_ = next_ + 1 == capacity ? 0 : next_ + 1;
        if (size_ < capacity) ++size_;
    }

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }

    // Up to n newest records, oldest first. Valid until the next push.
    std::span<const MeterRecord> tail(std::size_t n) const noexcept {
        if (n > size_) n = size_;
        // Slots [next_, next_ + capacity) hold the last `capacity` pushes, oldest first.
        return {slots_.data() + next_ + capacity - n, n};
    }

  private:
    std::vector<MeterRecord> slots_; // 2 * capacity slots, each record in two of them
    std::size_t next_ = 0;           // slot of the next push, < capacity
    std::size_t size_ = 0;           // records held, <= capacity
};

} // namespace tarn::editor
