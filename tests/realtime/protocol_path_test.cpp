// The audio path as hosts reach it: the CLAP and VST3 layers' process calls,
// with parameter changes and modulation in the block, editor gestures waiting
// to go out to the host, resets, and the editor open and closed, allocate
// nothing, take no lock, wait for nothing and write nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "audio_path_probe.h"
#include "clap/test_host.h"
#include "combinations.h"
#include "plugin/tarn_params.h"
#include "plugin/tarn_plugin.h"
#include "tarn_in_process.h"
#include "vst3/host.h"

namespace tarn {
namespace {

using probe::Combination;
using probe::Counts;
using probe::every_combination;

uint32_t id(const char* name) { return clap_test::hash_id(name); }

std::string describe(const Combination& k, const Counts& c) {
    return "mode " + std::to_string(k.mode) + " detector " + std::to_string(k.detector) +
           " topology " + std::to_string(k.topology) + " law " + std::to_string(k.law) +
           ": heap " + std::to_string(c.heap) + ", locks " + std::to_string(c.locks) + ", io " +
           std::to_string(c.io);
}

// A sine on the left, a full-scale square on the right: both above the threshold.
void fill(std::vector<float>& left, std::vector<float>& right, int step) {
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = static_cast<float>(std::sin(0.05 * static_cast<double>(i + 256 * step)));
        right[i] = i % 64 < 32 ? 1.0f : -1.0f;
    }
}

// Editor gestures made since the last block: they wait for the host's next list.
void gesture(fw::GestureSink& sink, fw::Param& p, int step) {
    sink.begin_gesture(p);
    sink.perform(p, static_cast<float>(step % 9) / 8.0f);
    sink.end_gesture(p);
}

// One stereo CLAP block in place, its buffers and event lists all built before
// it is measured.
struct ClapBlock {
    explicit ClapBlock(uint32_t frames) : io(2, std::vector<float>(frames)) {
        ptrs = {io[0].data(), io[1].data()};
        buffer = {ptrs.data(), nullptr, 2, 0, 0};
        out.events.reserve(256);  // the host's list takes events without allocating
        process.steady_time = -1;
        process.frames_count = frames;
        process.audio_inputs = &buffer;
        process.audio_outputs = &buffer;
        process.audio_inputs_count = 1;
        process.audio_outputs_count = 1;
        process.in_events = events.get();
        process.out_events = out.get();
    }
    ClapBlock(const ClapBlock&) = delete;
    ClapBlock& operator=(const ClapBlock&) = delete;

    clap_test::Channels io;
    std::vector<float*> ptrs;
    clap_audio_buffer_t buffer{};
    clap_test::InputEvents events;
    clap_test::InputEvents none;  // for the flush
    clap_test::OutputEvents out;
    clap_process_t process{};
};

TEST(RealTime, ClapProcessAllocatesNothingAndTakesNoLock) {
    auto library = clap_test::Library::in_process(
        static_cast<const clap_plugin_entry_t*>(in_process::clap_entry()));
    ASSERT_NE(library, nullptr);
    clap_test::Host host;
    clap_test::Instance instance(*library, host, "com.orvolabs.tarn");
    ASSERT_TRUE(instance.valid());
    ASSERT_NE(in_process::created.sink, nullptr);
    const clap_plugin_t* plugin = instance.plugin();
    const auto* params = instance.ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    TarnParams& p = *in_process::created.plugin->params();
    ASSERT_TRUE(instance.activate(48000.0));
    ASSERT_TRUE(instance.start());

    Counts total;
    std::size_t begun = 0;  // gestures that reached the host
    int step = 0;
    for (const Combination& k : every_combination()) {
        ++step;
        ClapBlock block(256);
        fill(block.io[0], block.io[1], step);
        clap_test::InputEvents& e = block.events;
        e.value(id("mode"), k.mode);
        e.value(id("detector"), k.detector);
        e.value(id("topology"), k.topology);
        e.value(id("law"), k.law);
        e.value(id("env_on"), k.env_on ? 1.0 : 0.0);
        e.value(id("asymmetry"), k.asymmetry / 100.0);
        e.value(id("threshold"), (step % 17) / 16.0, 10);
        e.value(id("drive"), (step % 7) / 6.0, 100);
        e.mod(id("drive"), 0.1 * (step % 3), 120);
        e.value(id("output"), (step % 3) / 2.0, 200);
        e.value(id("out_follow"), step % 4 == 0 ? 1.0 : 0.0);
        e.value(id("listen"), step % 3 == 0 ? 1.0 : 0.0);
        e.value(id("bypass"), step % 11 == 0 ? 1.0 : 0.0);
        gesture(*in_process::created.sink, p.cutoff1, step);
        p.editor_window().open.store(step % 2 == 0);

        probe::begin();
        const clap_process_status status = plugin->process(plugin, &block.process);
        if (step % 5 == 0) plugin->reset(plugin);
        Counts c = probe::end();
        // A gesture between blocks, sent by a flush on the audio thread.
        gesture(*in_process::created.sink, p.cutoff2, step + 1);
        probe::begin();
        params->flush(plugin, block.none.get(), block.out.get());
        c += probe::end();
        EXPECT_EQ(status, CLAP_PROCESS_CONTINUE);
        EXPECT_EQ(c.total(), 0u) << describe(k, c);
        total += c;
        for (const clap_test::AnyEvent& ev : block.out.events)
            begun += ev.header.type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? 1 : 0;
    }
    in_process::created.plugin->meter_feed()->try_drain([](const MeterRecord&) {});
    EXPECT_EQ(total.total(), 0u);
    EXPECT_EQ(begun, 2 * every_combination().size()) << "the gesture queue was in use";
}

TEST(RealTime, Vst3ProcessAllocatesNothingAndTakesNoLock) {
    auto factory = static_cast<host::Ptr<v3_plugin_factory>>(in_process::vst3_factory());
    ASSERT_NE(factory, nullptr);
    host::HostApplication app;
    v3_tuid cid;
    std::memcpy(cid, "OrvoLabsTarnLim1", 16);
    auto in = host::Instance::create(factory, cid, app.ptr());
    ASSERT_TRUE(in.has_value());
    host::ComponentHandler handler;
    in->e()->set_component_handler(in->controller, handler.ptr());
    TarnParams& p = *in_process::created.plugin->params();
    ASSERT_EQ(host::start(*in, 48000.0, 256), V3_OK);

    Counts total;
    int step = 0;
    for (const Combination& k : every_combination()) {
        ++step;
        host::ParamChanges changes;
        changes.add(id("mode"), 0, k.mode);
        changes.add(id("detector"), 0, k.detector);
        changes.add(id("topology"), 0, k.topology / 2.0);
        changes.add(id("law"), 0, k.law / 3.0);
        changes.add(id("env_on"), 0, k.env_on ? 1.0 : 0.0);
        changes.add(id("asymmetry"), 0, k.asymmetry / 100.0);
        changes.add(id("threshold"), 10, (step % 17) / 16.0);
        changes.add(id("drive"), 0, 0.0);
        changes.add(id("drive"), 100, (step % 7) / 6.0);
        changes.add(id("output"), 200, (step % 3) / 2.0);
        changes.add(id("out_follow"), 0, step % 4 == 0 ? 1.0 : 0.0);
        changes.add(id("listen"), 0, step % 3 == 0 ? 1.0 : 0.0);
        changes.add(id("bypass"), 0, step % 11 == 0 ? 1.0 : 0.0);
        gesture(*in_process::created.sink, p.cutoff1, step);
        p.editor_window().open.store(step % 2 == 0);
        host::Block audio(2, 256, step % 2 == 0);
        fill(audio.in[0], audio.in[1], step);
        v3_process_data data = audio.data(changes.ptr());

        probe::begin();
        const v3_result r = in->p()->process(in->processor, &data);
        if (step % 5 == 0) {
            in->p()->set_processing(in->processor, 0);
            in->p()->set_processing(in->processor, 1);
        }
        const Counts c = probe::end();
        EXPECT_EQ(r, V3_OK);
        EXPECT_EQ(c.total(), 0u) << describe(k, c);
        total += c;
    }
    in_process::created.plugin->meter_feed()->try_drain([](const MeterRecord&) {});
    EXPECT_EQ(total.total(), 0u);
    std::size_t begun = 0;
    for (const host::ComponentHandler::Call& call : handler.calls) begun += call.kind == 'b' ? 1 : 0;
    EXPECT_EQ(begun, every_combination().size()) << "every gesture reached the host";
    host::stop(*in);
    in->release();
    host::unref(factory);
}

}  // namespace
}  // namespace tarn
