// The audio side of an instance: one process call.

#include <algorithm>
#include <cstring>

#include "framework/clap/input_events.h"
#include "framework/clap/instance.h"

namespace tarn::fw::clap {
namespace {

// The main output port's channel buffers, when it has one for each of the n
// channels in use; null otherwise.
float* const* output_buffers(const Process& pr, uint32_t n) noexcept {
    if (pr.audio_outputs == nullptr || pr.audio_outputs_count < 1) return nullptr;
    const AudioBuffer& out = pr.audio_outputs[0];
    if (out.data32 == nullptr || out.channel_count < n) return nullptr;
    for (uint32_t c = 0; c < n; ++c)
        if (out.data32[c] == nullptr) return nullptr;
    return out.data32;
}

// Makes the output channels hold the input, so the plug-in can work in place.
// A missing input channel is silence.
void prepare_in_place(const Process& pr, float* const* out, uint32_t channels,
                      uint32_t frames) noexcept {
    const AudioBuffer* in =
        pr.audio_inputs != nullptr && pr.audio_inputs_count > 0 ? &pr.audio_inputs[0] : nullptr;
    for (uint32_t c = 0; c < channels; ++c) {
        const float* i = in != nullptr && in->data32 != nullptr && c < in->channel_count
                             ? in->data32[c]
                             : nullptr;
        if (i == nullptr) {
            std::fill_n(out[c], frames, 0.0f);
        } else if (i != out[c]) {
            std::memmove(out[c], i, sizeof(float) * frames);
        }
    }
}

}  // namespace

int32_t ClapInstance::process(const Process& pr) noexcept {
    if (!is_active() || !is_processing()) {
        check_.on_audio_thread(is_active() ? "process before start_processing"
                                           : "process while inactive");
        return process_error;
    }
    // A block with samples must bring an output buffer for every channel of
    // the layout; anything less is refused before its events are applied, so
    // no block is reported processed that was not (the VST3 layer does the
    // same).
    const uint32_t channels = current_layout().channels;
    float* const* out = nullptr;
    if (pr.frames_count > 0) {
        out = output_buffers(pr, channels);
        if (out == nullptr) {
            check_.on_audio_thread("process without output buffers for every channel");
            return process_error;
        }
    }
    // Parameter changes of this block take effect from its first sample.
    apply_input_events(params(), pr.in_events);

    if (out != nullptr) {
        prepare_in_place(pr, out, channels, pr.frames_count);
        instance_->process(out, channels, pr.frames_count);
        pr.audio_outputs[0].constant_mask = 0;
    }

    gestures_.drain(pr.out_events);
    return process_continue;
}

}  // namespace tarn::fw::clap
