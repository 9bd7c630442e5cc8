#include "framework/lv2/audio_routing.h"

#include <algorithm>
#include <cstring>

namespace tarn::fw::lv2 {
namespace {

// Whether a channel still to be gathered reads its input from `buffer`.
bool still_read(std::span<const float*> in, std::span<bool> done, const float* buffer,
                std::size_t except) {
    for (std::size_t d = 0; d < in.size(); ++d)
        if (d != except && !done[d] && in[d] == buffer) return true;
    return false;
}

// Channel c's input buffer when it is also the output of a waiting channel.
float* writable_input(std::span<const float*> in, std::span<float* const> out,
                      std::span<bool> done, std::size_t c) {
    for (std::size_t e = 0; e < in.size(); ++e)
        if (e != c && !done[e] && out[e] == in[c]) return out[e];
    return nullptr;
}

// Only cycles are left: every waiting channel's output is another waiting
// channel's input (channel 0's output is channel 1's input and the other way
// round, say). Swapping the samples of a channel's input and output completes
// it and moves the samples its output held over to its input buffer, which is
// itself an output, so no buffer the host gave only as an input is written.
void break_cycle(std::span<const float*> in, std::span<float* const> out, uint32_t frames,
                 std::span<bool> done) noexcept {
    const std::size_t n = in.size();
    for (std::size_t c = 0; c < n; ++c) {
        if (done[c]) continue;
        float* const writable = writable_input(in, out, done, c);
        if (writable == nullptr) continue;
        float* const target = out[c];
        std::swap_ranges(target, target + frames, writable);
        for (std::size_t d = 0; d < n; ++d) {
            if (d == c || done[d]) continue;
            if (in[d] == target) in[d] = writable;       // its samples moved over
            else if (in[d] == writable) in[d] = target;  // it shares c's input, now in c's output
        }
        done[c] = true;
        return;
    }
    // Two outputs share a buffer: whatever lands there is wrong anyway, so
    // the first waiting channel just takes its input.
    for (std::size_t c = 0; c < n; ++c) {
        if (done[c]) continue;
        std::memmove(out[c], in[c], sizeof(float) * frames);
        done[c] = true;
        return;
    }
}

}  // namespace

void gather_inputs(std::span<const float*> in, std::span<float* const> out, uint32_t frames,
                   std::span<bool> done) noexcept {
    const std::size_t n = in.size();
    for (std::size_t c = 0; c < n; ++c) done[c] = in[c] == out[c];
    for (;;) {
        bool copied = false;
        // Any channel whose output no other waiting channel still reads from
        // can take its input now.
        for (std::size_t c = 0; c < n; ++c) {
            if (done[c] || still_read(in, done, out[c], c)) continue;
            std::memmove(out[c], in[c], sizeof(float) * frames);
            done[c] = true;
            copied = true;
        }
        if (!copied) break_cycle(in, out, frames, done);
        if (std::find(done.begin(), done.end(), false) == done.end()) return;
    }
}

}  // namespace tarn::fw::lv2
