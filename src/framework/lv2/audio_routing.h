#pragma once
// LV2 hosts connect every audio port on its own, and may hand the same
// buffer to several ports: an input and its output (in place), the input of
// one channel as the output of another, one input to several channels. The
// plug-in processes in place, so before it runs each output buffer must hold
// its own channel's input, whatever the sharing.

#include <cstdint>
#include <span>

namespace tarn::fw::lv2 {

// Makes out[c] hold the first `frames` samples of in[c] for every channel c.
// `in` is scratch: its pointers are moved to where each input's samples went
// while others are written. No pointer may be null, and buffers that are not
// the same may not overlap; `done` has one entry per channel (scratch too).
// Wait-free. [audio-thread]
void gather_inputs(std::span<const float*> in, std::span<float* const> out, uint32_t frames,
                   std::span<bool> done) noexcept;

}  // namespace tarn::fw::lv2
