#pragma once
// What the comparison times: one stereo plug-in instance (or the plain copy)
// that processes a block from separate input buffers into output buffers.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tarn::peers {

// A parameter set before activation: an id, name or port symbol and its text.
using Setting = std::pair<std::string, std::string>;

class Peer {
  public:
    virtual ~Peer() = default;
    virtual std::string name() const = 0;
    // The latency the instance reports, in frames.
    virtual uint32_t latency() const = 0;
    // One block of two channels; in and out never overlap.
    virtual void process(const float* const* in, float* const* out, uint32_t frames) = 0;
};

} // namespace tarn::peers
