#pragma once
// One block of audio with its events.

#include "framework/clap/abi/events.h"

namespace tarn::fw::clap {

struct EventTransport;  // read by no one here; passed through as a pointer

// One port's channels; exactly one of data32 and data64 is set.
struct AudioBuffer {
    float** data32 = nullptr;
    double** data64 = nullptr;
    uint32_t channel_count = 0;
    uint32_t latency = 0;        // latency from the host to this buffer, in samples
    uint64_t constant_mask = 0;  // bit i: channel i holds one value for the whole block
};
static_assert(sizeof(AudioBuffer) == 32);

struct Process {
    int64_t steady_time = -1;  // sample clock, -1 if not available
    uint32_t frames_count = 0;
    const EventTransport* transport = nullptr;
    const AudioBuffer* audio_inputs = nullptr;
    AudioBuffer* audio_outputs = nullptr;
    uint32_t audio_inputs_count = 0;
    uint32_t audio_outputs_count = 0;
    const InputEvents* in_events = nullptr;
    const OutputEvents* out_events = nullptr;
};
static_assert(sizeof(Process) == 64);

}  // namespace tarn::fw::clap
