#pragma once
// The floor every plug-in is measured against: the input copied to the output.

#include <cstring>

#include "peer.h"

namespace tarn::peers {

class CopyPeer final : public Peer {
  public:
    std::string name() const override { return "plain copy"; }
    uint32_t latency() const override { return 0; }
    void process(const float* const* in, float* const* out, uint32_t frames) override {
        for (int c = 0; c < 2; ++c)
            std::memcpy(out[c], in[c], frames * sizeof(float));
    }
};

} // namespace tarn::peers
