#pragma once
// Timing by the thread's CPU clock: whole passes over a signal in fixed
// blocks, the rows taking turns so that a slow phase of a shared machine
// falls on all of them alike.

#include <cstdint>
#include <vector>

#include "peer.h"

namespace tarn::peers {

// Two channels of one signal, each channel contiguous.
struct Planar {
    std::vector<float> left, right;
    size_t frames() const { return left.size(); }
};

struct Timing {
    double ns_per_frame = 0.0; // median over the runs
    double spread = 0.0;       // (slowest - fastest) / median, over the runs
};

// One untimed pass per peer, then `runs` timed passes of each in turn.
std::vector<Timing> time_peers(const std::vector<Peer*>& peers, const Planar& in, unsigned runs,
                               uint32_t block);

} // namespace tarn::peers
