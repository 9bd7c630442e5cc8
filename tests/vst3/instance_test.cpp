// A Tarn instance as a VST3 host drives it: interfaces, buses and
// arrangements, processing with parameter changes, and hostile calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <travesty/message.h>
#include <travesty/unit.h>

#include "vst3/tarn_fixture.h"

namespace tarn_vst3 {
namespace {

const v3_speaker_arrangement stereo = V3_SPEAKER_L | V3_SPEAKER_R;
const v3_speaker_arrangement mono = V3_SPEAKER_M;
const v3_speaker_arrangement surround51 =
    V3_SPEAKER_L | V3_SPEAKER_R | V3_SPEAKER_C | V3_SPEAKER_LFE | V3_SPEAKER_LS | V3_SPEAKER_RS;

TEST_F(TarnInstance, OneObjectAnswersForItsInterfacesAndNoOther) {
    EXPECT_FALSE(in.separate_controller);
    v3_tuid cid{};
    EXPECT_NE(in.c()->get_controller_class_id(in.component, cid), V3_OK);

    // Every interface, asked from every interface, is the same object.
    const uint8_t* ids[] = {v3_funknown_iid, v3_plugin_base_iid, v3_component_iid, v3_audio_processor_iid,
                            v3_edit_controller_iid};
    void* from[] = {in.component, in.processor, in.controller};
    for (void* f : from) {
        for (const uint8_t* iid : ids) {
            void* got = host::query<void>(f, iid);
            ASSERT_NE(got, nullptr);
            host::unref(got);
        }
        EXPECT_EQ(host::query<v3_component>(f, v3_component_iid), in.component);
        host::unref(in.component);
        EXPECT_EQ(host::query<v3_audio_processor>(f, v3_audio_processor_iid), in.processor);
        host::unref(in.processor);
    }
    for (const uint8_t* iid : {v3_connection_point_iid, v3_unit_information_iid, v3_midi_mapping_iid,
                               v3_process_context_requirements_iid, v3_bstream_iid}) {
        void* obj = &obj;
        EXPECT_EQ((*reinterpret_cast<v3_funknown**>(in.component))->query_interface(in.component, iid, &obj),
                  V3_NO_INTERFACE);
        EXPECT_EQ(obj, nullptr);
    }
    // The references the queries added are all gone again (the fixture holds 3).
    EXPECT_EQ(host::ref(in.component), 4u);
    EXPECT_EQ(host::unref(in.component), 3u);
    EXPECT_EQ(in.e()->create_view(in.controller, "X11EmbedWindowID"), nullptr);
}

TEST_F(TarnInstance, BusesAndArrangements) {
    EXPECT_EQ(in.c()->get_bus_count(in.component, V3_AUDIO, V3_INPUT), 1);
    EXPECT_EQ(in.c()->get_bus_count(in.component, V3_AUDIO, V3_OUTPUT), 1);
    EXPECT_EQ(in.c()->get_bus_count(in.component, V3_EVENT, V3_INPUT), 0);
    EXPECT_EQ(in.c()->get_bus_count(in.component, V3_EVENT, V3_OUTPUT), 0);

    const auto bus = [&](int32_t dir) {
        v3_bus_info info{};
        EXPECT_EQ(in.c()->get_bus_info(in.component, V3_AUDIO, dir, 0, &info), V3_OK);
        return info;
    };
    EXPECT_EQ(host::utf8(bus(V3_INPUT).bus_name), "Input");
    EXPECT_EQ(host::utf8(bus(V3_OUTPUT).bus_name), "Output");
    EXPECT_EQ(bus(V3_OUTPUT).bus_type, V3_MAIN);
    EXPECT_EQ(bus(V3_OUTPUT).flags, static_cast<uint32_t>(V3_DEFAULT_ACTIVE));
    EXPECT_EQ(bus(V3_INPUT).channel_count, 2);  // stereo by default
    v3_bus_info info{};
    EXPECT_EQ(in.c()->get_bus_info(in.component, V3_AUDIO, V3_INPUT, 1, &info), V3_INVALID_ARG);
    EXPECT_EQ(in.c()->get_bus_info(in.component, V3_EVENT, V3_INPUT, 0, &info), V3_INVALID_ARG);

    struct Case {
        std::vector<v3_speaker_arrangement> ins, outs;
        bool accepted;
        int32_t channels_after;
    };
    const Case cases[] = {
        {{mono}, {mono}, true, 1},
        {{stereo}, {stereo}, true, 2},
        {{surround51}, {surround51}, false, 2},
        {{stereo}, {mono}, false, 2},
        {{mono}, {stereo}, false, 2},
        {{stereo, stereo}, {stereo}, false, 2},
        {{}, {stereo}, false, 2},
    };
    for (const Case& c : cases) {
        auto ins = c.ins, outs = c.outs;
        const v3_result r = in.p()->set_bus_arrangements(in.processor, ins.data(), static_cast<int32_t>(ins.size()),
                                                         outs.data(), static_cast<int32_t>(outs.size()));
        EXPECT_EQ(r == V3_OK, c.accepted) << ins.size() << " " << (ins.empty() ? 0 : ins[0]);
        v3_speaker_arrangement arr = 0;
        EXPECT_EQ(in.p()->get_bus_arrangement(in.processor, V3_OUTPUT, 0, &arr), V3_OK);
        EXPECT_EQ(bus(V3_OUTPUT).channel_count, c.channels_after);
        EXPECT_EQ(arr, c.channels_after == 1 ? mono : stereo);
    }

    EXPECT_EQ(in.p()->can_process_sample_size(in.processor, V3_SAMPLE_32), V3_OK);
    EXPECT_NE(in.p()->can_process_sample_size(in.processor, V3_SAMPLE_64), V3_OK);
    EXPECT_EQ(in.p()->get_latency_samples(in.processor), 0u);
    EXPECT_EQ(in.p()->get_tail_samples(in.processor), 0u);
    ASSERT_EQ(host::start(in, 48000.0, 512), V3_OK);
    EXPECT_EQ(in.p()->get_latency_samples(in.processor), 0u);
    // Arrangements and setup are fixed while active.
    v3_speaker_arrangement m = mono;
    EXPECT_NE(in.p()->set_bus_arrangements(in.processor, &m, 1, &m, 1), V3_OK);
    host::stop(in);
}

// Under the threshold, with the output at 0 dB, every sample passes bit for
// bit: with separate buffers (input copied over) and in place.
TEST_F(TarnInstance, PassesAudioUnderTheThresholdBitForBit) {
    struct Case {
        v3_speaker_arrangement arr;
        uint32_t channels;
        bool in_place;
    };
    for (const Case c : {Case{stereo, 2, false}, Case{stereo, 2, true}, Case{mono, 1, false}, Case{mono, 1, true}}) {
        v3_speaker_arrangement a = c.arr, b = c.arr;
        ASSERT_EQ(in.p()->set_bus_arrangements(in.processor, &a, 1, &b, 1), V3_OK);
        set("output", 0.8);  // 0 dB
        ASSERT_EQ(host::start(in, 48000.0, 256), V3_OK);
        for (int block = 0; block < 8; ++block) {
            host::Block audio(c.channels, 256, c.in_place);
            audio.fill(0.5f, 0.01 + 0.003 * block);  // -6 dBFS, under -1.5 dB
            const auto expected = audio.in;
            auto data = audio.data(nullptr);
            ASSERT_EQ(in.p()->process(in.processor, &data), V3_OK);
            for (uint32_t ch = 0; ch < c.channels; ++ch)
                ASSERT_EQ(std::memcmp(audio.out_ptrs[ch], expected[ch].data(), 256 * sizeof(float)), 0)
                    << "channel " << ch << " block " << block << (c.in_place ? " in place" : " separate");
        }
        host::stop(in);
    }
}

// The output's silence flags say which channels came out as zeros, whatever
// the host left in them; a single non-zero sample makes a channel sound.
TEST_F(TarnInstance, MarksSilentOutputChannels) {
    ASSERT_EQ(host::start(in, 48000.0, 64), V3_OK);
    struct Case {
        const char* what;
        float left, right;  // amplitude of each channel's sine; 0: silence
        uint64_t flags;
    };
    const Case cases[] = {
        {"both silent", 0.0f, 0.0f, 0b11},
        {"left sounds", 0.5f, 0.0f, 0b10},
        {"right sounds", 0.0f, 0.5f, 0b01},
        {"both sound", 0.5f, 0.5f, 0b00},
    };
    for (const Case& c : cases) {
        host::Block audio(2, 64, false);
        for (uint32_t i = 0; i < 64; ++i) {
            audio.in[0][i] = c.left * static_cast<float>(std::sin(0.1 * (i + 1)));
            audio.in[1][i] = c.right * static_cast<float>(std::sin(0.1 * (i + 1)));
        }
        auto data = audio.data(nullptr);
        audio.out_bus.channel_silence_bitset = c.flags ^ 0b11;  // stale flags from the host
        ASSERT_EQ(in.p()->process(in.processor, &data), V3_OK);
        EXPECT_EQ(audio.out_bus.channel_silence_bitset, c.flags) << c.what;
    }
    host::Block last_sample(2, 64, false);
    last_sample.in[0][63] = 0.25f;
    auto data = last_sample.data(nullptr);
    ASSERT_EQ(in.p()->process(in.processor, &data), V3_OK);
    EXPECT_EQ(last_sample.out_bus.channel_silence_bitset, 0b10u);
    host::stop(in);
}

// A change applies from the start of the block it arrives in, at its last
// point's value, wherever that point sits in the block.
TEST_F(TarnInstance, ParameterChangesTakeEffectInTheirBlock) {
    ASSERT_EQ(host::start(in, 48000.0, 128), V3_OK);
    const auto run = [&](host::ParamChanges* changes) {
        host::Block audio(2, 128, false);
        audio.fill(0.5f, 0.02);
        auto data = audio.data(changes ? changes->ptr() : nullptr);
        EXPECT_EQ(in.p()->process(in.processor, &data), V3_OK);
        float peak = 0.0f;
        for (const auto& ch : audio.out) for (float s : ch) peak = std::max(peak, std::fabs(s));
        return peak;
    };
    EXPECT_GT(run(nullptr), 0.3f);
    host::ParamChanges to_removed;  // listen to what was taken off: nothing, under the threshold
    to_removed.add(param_id("listen"), 10, 0.0);
    to_removed.add(param_id("listen"), 100, 1.0);
    EXPECT_EQ(run(&to_removed), 0.0f);
    EXPECT_EQ(normalized("listen"), 1.0);
    EXPECT_EQ(run(nullptr), 0.0f);
    host::ParamChanges back;
    back.add(param_id("listen"), 127, 0.0);
    back.add(0x7FFFFFFE, 0, 0.5);  // no such parameter: ignored
    EXPECT_GT(run(&back), 0.3f);
    host::stop(in);
}

// Calls a host should not make are answered with an error and change
// nothing; a block without samples is a legitimate parameter flush.
TEST_F(TarnInstance, HostileCallsAreRefusedAndChangeNothing) {
    const double before = normalized("drive");
    host::ParamChanges changes;
    changes.add(param_id("drive"), 0, 0.5);

    host::Block audio(2, 64, false);
    audio.fill(0.5f, 0.01);
    auto data = audio.data(changes.ptr());
    EXPECT_EQ(in.p()->process(in.processor, &data), V3_NOT_INITIALIZED);  // before activation
    EXPECT_EQ(normalized("drive"), before);
    EXPECT_EQ(audio.out[0][3], 0.0f);

    v3_process_setup wide{V3_REALTIME, V3_SAMPLE_64, 64, 48000.0};
    EXPECT_NE(in.p()->setup_processing(in.processor, &wide), V3_OK);
    v3_process_setup no_rate{V3_REALTIME, V3_SAMPLE_32, 64, 0.0};
    EXPECT_NE(in.p()->setup_processing(in.processor, &no_rate), V3_OK);
    for (const double absurd : {1e-300, 1e300}) {
        v3_process_setup bad_rate{V3_REALTIME, V3_SAMPLE_32, 64, absurd};
        EXPECT_EQ(in.p()->setup_processing(in.processor, &bad_rate), V3_INVALID_ARG) << absurd;
    }
    EXPECT_EQ(in.p()->set_processing(in.processor, 1), V3_NOT_INITIALIZED);
    ASSERT_EQ(host::start(in, 48000.0, 64), V3_OK);

    struct Case {
        const char* what;
        void (*spoil)(v3_process_data&, host::Block&);
    };
    const Case refused[] = {
        {"no output buses", [](v3_process_data& d, host::Block&) { d.num_output_buses = 0; }},
        {"null output array", [](v3_process_data& d, host::Block&) { d.outputs = nullptr; }},
        {"null channel list", [](v3_process_data&, host::Block& b) { b.out_bus.channel_buffers_32 = nullptr; }},
        {"null channel", [](v3_process_data&, host::Block& b) { b.out_ptrs[1] = nullptr; }},
        {"too few channels", [](v3_process_data&, host::Block& b) { b.out_bus.num_channels = 1; }},
        {"64-bit samples", [](v3_process_data& d, host::Block&) { d.symbolic_sample_size = V3_SAMPLE_64; }},
        {"negative length", [](v3_process_data& d, host::Block&) { d.nframes = -1; }},
    };
    for (const Case& c : refused) {
        host::Block b(2, 64, false);
        b.fill(0.5f, 0.01);
        auto d = b.data(changes.ptr());
        c.spoil(d, b);
        EXPECT_EQ(in.p()->process(in.processor, &d), V3_INVALID_ARG) << c.what;
        EXPECT_EQ(normalized("drive"), before) << c.what;
    }
    v3_result r = in.p()->process(in.processor, nullptr);
    EXPECT_EQ(r, V3_INVALID_ARG);

    // Missing input: processed as silence.
    host::Block silent(2, 64, false);
    silent.fill(0.5f, 0.01);
    auto d = silent.data(nullptr);
    d.num_input_buses = 0;
    d.inputs = nullptr;
    EXPECT_EQ(in.p()->process(in.processor, &d), V3_OK);
    for (const auto& ch : silent.out) for (float s : ch) ASSERT_EQ(s, 0.0f);

    // A flush: no samples, no buffers, parameters applied.
    v3_process_data flush{};
    flush.symbolic_sample_size = V3_SAMPLE_32;
    flush.input_params = changes.ptr();
    EXPECT_EQ(in.p()->process(in.processor, &flush), V3_OK);
    EXPECT_EQ(normalized("drive"), 0.5);
    host::stop(in);
}

}  // namespace
}  // namespace tarn_vst3
