// IAudioProcessor: arrangements, setup and the process call.
#include <cstring>

#include "framework/params/param_set.h"
#include "framework/sample_rate.h"
#include "framework/vst3/plugin.h"
#include "framework/vst3/speakers.h"

namespace tarn::fw::vst3 {

// Both buses take the same arrangement, one of the plug-in's layouts.
tresult Plugin::set_bus_arrangements(SpeakerArrangement* inputs, int32_t num_ins,
                                     SpeakerArrangement* outputs, int32_t num_outs) {
    if (active_.load()) {
        check_.on_main_thread("setBusArrangements while active");
        return kResultFalse;
    }
    if (num_ins != 1 || num_outs != 1 || inputs == nullptr || outputs == nullptr) return kResultFalse;
    if (inputs[0] != outputs[0] || !offers(description_.identity, inputs[0])) return kResultFalse;
    arrangement_ = inputs[0];
    return kResultTrue;
}

tresult Plugin::get_bus_arrangement(int32_t direction, int32_t index, SpeakerArrangement* arr) {
    if (arr == nullptr || index != 0 || (direction != kInput && direction != kOutput))
        return kInvalidArgument;
    *arr = arrangement_;
    return kResultOk;
}

tresult Plugin::can_process_sample_size(int32_t symbolic_sample_size) {
    return symbolic_sample_size == kSample32 ? kResultTrue : kResultFalse;
}

tresult Plugin::setup_processing(ProcessSetup* setup) {
    if (setup == nullptr) return kInvalidArgument;
    if (active_.load()) {
        check_.on_main_thread("setupProcessing while active");
        return kResultFalse;
    }
    if (setup->symbolic_sample_size != kSample32) return kResultFalse;
    if (!is_usable_sample_rate(setup->sample_rate)) return kInvalidArgument;
    setup_ = *setup;
    return kResultOk;
}

// Starting and stopping both clear the signal state, so a transport start
// never hears the tail of what played before.
tresult Plugin::set_processing(TBool state) {
    if (!active_.load()) {
        check_.on_audio_thread("setProcessing while inactive");
        return kNotInitialized;
    }
    const bool on = state != 0;
    if (on != processing_.load()) plugin_->reset();
    processing_.store(on);
    return kResultOk;
}

namespace {

// The main output bus's channel buffers, when it has one for each of the n
// channels in use.
float** output_buffers(const ProcessData& data, uint32_t n) {
    if (data.num_outputs < 1 || data.outputs == nullptr) return nullptr;
    const AudioBusBuffers& bus = data.outputs[0];
    if (bus.num_channels < static_cast<int32_t>(n) || bus.channel_buffers32 == nullptr) return nullptr;
    for (uint32_t c = 0; c < n; ++c)
        if (bus.channel_buffers32[c] == nullptr) return nullptr;
    return bus.channel_buffers32;
}

// Bit c set when channel c of the processed block holds only zeros, so the
// host can skip work after us. Stops at a channel's first sound.
uint64_t silent_channels(float* const* out, uint32_t n, uint32_t frames) {
    uint64_t flags = 0;
    for (uint32_t c = 0; c < n && c < 64; ++c) {
        const float* x = out[c];
        uint32_t i = 0;
        while (i < frames && x[i] == 0.0f) ++i;
        if (i == frames) flags |= uint64_t{1} << c;
    }
    return flags;
}

}  // namespace

// Each change replaces the parameter's value whole; the drive ramp takes it up
// when the block starts. [audio-thread & active]
void Plugin::apply_parameter_changes(IParameterChanges* changes) {
    if (changes == nullptr) return;
    const int32_t count = changes->vtbl->get_parameter_count(changes);
    for (int32_t i = 0; i < count; ++i) {
        IParamValueQueue* queue = changes->vtbl->get_parameter_data(changes, i);
        if (queue == nullptr) continue;
        const int32_t points = queue->vtbl->get_point_count(queue);
        int32_t offset = 0;
        double value = 0.0;
        // The block runs with the value the parameter reaches in it.
        if (points <= 0 || queue->vtbl->get_point(queue, points - 1, &offset, &value) != kResultOk)
            continue;
        Param* p = plugin_->params().find_by_hash(queue->vtbl->get_parameter_id(queue));
        if (p != nullptr) p->set_normalized(static_cast<float>(value));
    }
}

tresult Plugin::process(ProcessData* data) {
    if (data == nullptr) {
        check_.on_audio_thread("process without process data");
        return kInvalidArgument;
    }
    if (!active_.load()) {
        check_.on_audio_thread("process while inactive");
        return kNotInitialized;
    }
    if (data->symbolic_sample_size != kSample32 || data->num_samples < 0) {
        check_.on_audio_thread("process with 64-bit samples or a negative length");
        return kInvalidArgument;
    }
    const auto frames = static_cast<uint32_t>(data->num_samples);
    const uint32_t n = channels();

    // A call with samples must bring an output bus with a buffer per channel;
    // anything less is refused before any parameter changes.
    float** out = nullptr;
    if (frames > 0) {
        out = output_buffers(*data, n);
        if (out == nullptr) {
            check_.on_audio_thread("process without output buffers for every channel");
            return kInvalidArgument;
        }
    }

    apply_parameter_changes(data->input_parameter_changes);
    if (frames == 0) return kResultOk;  // a parameter flush

    // Separate buffers: the input is copied over first and the block is then
    // processed in place. A missing input channel is silence.
    const AudioBusBuffers* in = data->num_inputs >= 1 ? data->inputs : nullptr;
    for (uint32_t c = 0; c < n; ++c) {
        const float* src = nullptr;
        if (in != nullptr && in->channel_buffers32 != nullptr && static_cast<int32_t>(c) < in->num_channels)
            src = in->channel_buffers32[c];
        if (src == nullptr)
            std::memset(out[c], 0, frames * sizeof(float));
        else if (src != out[c])
            std::memmove(out[c], src, frames * sizeof(float));
    }
    plugin_->process(out, n, frames);
    data->outputs[0].silence_flags = silent_channels(out, n, frames);
    return kResultOk;
}

}  // namespace tarn::fw::vst3
