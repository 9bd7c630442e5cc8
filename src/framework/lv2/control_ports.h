#pragma once
// The control input ports of one instance, read once per run() and applied
// to the parameters as host automation is: a port whose value changed since
// the last run sets its parameter through the same write the CLAP and VST3
// layers use for the host's events (a smoothed parameter glides to it). A
// value that did not change, or that asks for the value in force, writes
// nothing, so defaults and values set meanwhile by a loaded state stay exact.
// A port never connected leaves its parameter alone.
//
// Threads: connect and read belong to LV2's audio class, adopt_next to its
// instantiation class, which a host may not run beside them; the adopt flags
// are atomic all the same, so that a host restoring a state while the audio
// thread runs races on nothing.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarn::fw {
class ParamSet;
}

namespace tarn::fw::lv2 {

class ControlPorts {
public:
    // One port per parameter, in the set's order. Allocates. [main-thread]
    explicit ControlPorts(ParamSet& params);

    // index is the parameter's position; out of range is ignored. [audio-thread]
    void connect(uint32_t index, const float* data) noexcept;

    // A state was restored: the value each port holds when it is next read
    // is taken as the one already in force and changes nothing; only later
    // changes apply. [main-thread]
    void adopt_next() noexcept;

    // Applies each connected port whose value changed. Wait-free.
    // [audio-thread]
    void read() noexcept;

private:
    ParamSet& params_;
    std::vector<const float*> ports_;  // host buffers; null until connected
    std::vector<float> seen_;          // value last read from each port; NaN before the first
    // Set: take the next value as seen, without applying it. One per port.
    std::unique_ptr<std::atomic<bool>[]> adopt_;
};

}  // namespace tarn::fw::lv2
