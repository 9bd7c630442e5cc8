#pragma once
// Gestures made on the main thread (the editor), on their way to the host as
// output events. The main thread pushes; whichever thread next hands the
// plug-in an output list (process on the audio thread, or params flush) drains.
// CLAP never runs those two at once, so the queue has one consumer at a time.
//
// A host that neither processes nor flushes lets the queue fill up. Whatever
// is dropped then, the host never sees a gesture begin without its end: every
// gesture on the host holds two slots back, for its last value and its end.
// A value equal to the last one queued in its gesture takes no slot, and values
// that find no room are replaced by the newest, sent just before the end. A
// gesture that found no room for its begin is not shown to the host; its last
// value is still sent at its end if there is room.

#include <array>
#include <cstddef>
#include <cstdint>

#include "framework/clap/abi/events.h"
#include "framework/spsc_ring.h"

namespace tarn::fw::clap {

struct GestureRecord {
    enum Kind : uint8_t { begin, set, end };
    Kind kind = set;
    Id param_id = invalid_id;
    double value = 0.0;  // CLAP units; for set records only
};

class GestureQueue {
public:
    GestureQueue();

    // False when the gesture is not shown to the host (no room). [main-thread]
    bool begin(Id param) noexcept;
    // False when the host will never learn this value from the queue: the
    // caller then has the host re-read the values. [main-thread]
    bool set(Id param, double value) noexcept;
    bool end(Id param) noexcept;

    // Moves waiting gestures into the host's list, in order. One the host
    // refuses waits for the next list. Wait-free.
    // [audio-thread while processing, else main-thread in a flush]
    void drain(const OutputEvents* out) noexcept;

private:
    // Enough for many seconds of dragging between two host blocks.
    using Ring = SpscRing<GestureRecord, 1024>;

    // A gesture begun and not yet ended (main thread).
    struct Open {
        Id param = invalid_id;
        bool on_host = false;   // its begin was queued, so its end must be
        bool has_value = false; // a value was performed in it
        double value = 0.0;     // the last value performed
        bool queued = false;    // `value` is the last value queued
    };

    Open* find(Id param) noexcept;
    // Slots held back for the last values and ends of the gestures on the host.
    std::size_t reserved() const noexcept;
    bool push_if_room(const GestureRecord& record, std::size_t keep) noexcept;

    // More gestures at once than any editor makes; one more is not sent.
    static constexpr std::size_t max_open = 16;

    Ring::Producer producer_;  // main thread
    Ring::Consumer consumer_;  // processing or flushing thread
    std::array<Open, max_open> open_{};  // main thread: the first open_count_
    std::size_t open_count_ = 0;         // main thread
    GestureRecord held_;       // refused by the host last time (consumer side)
    bool has_held_ = false;
};

}  // namespace tarn::fw::clap
