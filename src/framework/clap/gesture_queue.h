#pragma once
// Gestures made on the main thread (the editor), on their way to the host as
// output events. The main thread pushes; whichever thread next hands the
// plug-in an output list (process on the audio thread, or params flush) drains.
// CLAP never runs those two at once, so the queue has one consumer at a time.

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

    // False when the queue is full (the host then misses this step). [main-thread]
    bool push(const GestureRecord& record) noexcept;

    // Moves waiting gestures into the host's list, in order. One the host
    // refuses waits for the next list. Wait-free. [the thread processing or flushing]
    void drain(const OutputEvents* out) noexcept;

private:
    // Enough for many seconds of dragging between two host blocks.
    using Ring = SpscRing<GestureRecord, 1024>;

    Ring::Producer producer_;  // main thread
    Ring::Consumer consumer_;  // processing or flushing thread
    GestureRecord held_;       // refused by the host last time (consumer side)
    bool has_held_ = false;
};

}  // namespace tarn::fw::clap
