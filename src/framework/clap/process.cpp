// The audio side of an instance: one process call.

#include <algorithm>
#include <cstring>

#include "framework/clap/input_events.h"
#include "framework/clap/instance.h"

namespace tarn::fw::clap {
namespace {

// Makes the output channels hold the input, so the plug-in can work in place.
// False when the host's buffers are unusable for this block.
bool prepare_in_place(const AudioBuffer* in, const AudioBuffer& out, uint32_t channels,
                      uint32_t frames) noexcept {
    for (uint32_t c = 0; c < channels; ++c) {
        float* o = out.data32[c];
        if (o == nullptr) return false;
        const float* i = in != nullptr && in->data32 != nullptr && c < in->channel_count
                             ? in->data32[c]
                             : nullptr;
        if (i == nullptr) {
            std::fill_n(o, frames, 0.0f);
        } else if (i != o) {
            std::memmove(o, i, sizeof(float) * frames);
        }
    }
    return true;
}

}  // namespace

int32_t ClapInstance::process(const Process& pr) noexcept {
    if (!is_active() || !is_processing()) {
        check_.on_audio_thread(is_active() ? "process before start_processing"
                                           : "process while inactive");
        return process_error;
    }
    // Parameter changes of this block take effect from its first sample.
    apply_input_events(params(), pr.in_events);

    if (pr.audio_outputs != nullptr && pr.audio_outputs_count > 0) {
        AudioBuffer& out = pr.audio_outputs[0];
        const AudioBuffer* in =
            pr.audio_inputs != nullptr && pr.audio_inputs_count > 0 ? &pr.audio_inputs[0] : nullptr;
        const uint32_t channels = std::min(out.channel_count, current_layout().channels);
        if (out.data32 != nullptr && channels > 0 &&
            prepare_in_place(in, out, channels, pr.frames_count)) {
            instance_->process(out.data32, channels, pr.frames_count);
            out.constant_mask = 0;
        }
    }

    gestures_.drain(pr.out_events);
    return process_continue;
}

}  // namespace tarn::fw::clap
