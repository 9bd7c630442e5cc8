// The CLAP layer carrying a small fake plug-in in process: what no host call
// of Tarn.clap reaches yet (editor gestures) and what the layer forwards.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "clap/fake_plugin.h"
#include "clap/test_host.h"
#include "framework/clap/abi/ext/audio_ports_config.h"
#include "framework/host_check.h"
#include "framework/log.h"

namespace {

using namespace clap_test;

struct Logged {
    std::mutex mutex;
    std::vector<std::string> lines;

    bool contains(const std::string& text) {
        std::lock_guard lock(mutex);
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

class ClapLayer : public ::testing::Test {
protected:
    void SetUp() override {
        library_ = Library::in_process(reinterpret_cast<const clap_plugin_entry_t*>(&fake::entry()));
        ASSERT_NE(library_, nullptr);
        tarn::fw::log::set_tap([this](tarn::fw::log::Level, std::string_view m) {
            std::lock_guard lock(logged_.mutex);
            logged_.lines.emplace_back(m);
        });
        plugin_ = std::make_unique<Instance>(*library_, host_, "test.fake");
        ASSERT_TRUE(plugin_->valid());
        ASSERT_NE(fake::seen.sink, nullptr);
    }
    void TearDown() override {
        plugin_.reset();
        tarn::fw::log::set_tap({});
    }

    // A one-line picture of output events: "begin 12, value 12 0.75, end 12".
    static std::string describe(const std::vector<AnyEvent>& events) {
        std::string s;
        for (const AnyEvent& e : events) {
            if (!s.empty()) s += ", ";
            switch (e.header.type) {
            case CLAP_EVENT_PARAM_GESTURE_BEGIN: s += "begin " + std::to_string(e.gesture.param_id); break;
            case CLAP_EVENT_PARAM_GESTURE_END: s += "end " + std::to_string(e.gesture.param_id); break;
            case CLAP_EVENT_PARAM_VALUE:
                s += "value " + std::to_string(e.value.param_id) + " " + std::to_string(e.value.value);
                break;
            default: s += "type " + std::to_string(e.header.type);
            }
            if (e.header.space_id != CLAP_CORE_EVENT_SPACE_ID) s += " (not core)";
        }
        return s;
    }

    fake::Params& params() { return *fake::seen.params; }
    tarn::fw::GestureSink& sink() { return *fake::seen.sink; }
    std::string gain_id() { return std::to_string(params().gain.hash_id()); }

    std::unique_ptr<Library> library_;
    Host host_;
    std::unique_ptr<Instance> plugin_;
    Logged logged_;
};

TEST_F(ClapLayer, IdleGesturesAskForAFlushAndComeOutInOrder) {
    sink().begin_gesture(params().gain);
    sink().perform(params().gain, 0.75f);
    sink().end_gesture(params().gain);
    EXPECT_GE(host_.record.flush_requests, 1);
    EXPECT_EQ(plugin_->value(params().gain.hash_id()), 0.75) << "the value changes at once";
    EXPECT_FLOAT_EQ(params().gain.value(), 6.0f);

    OutputEvents out;
    plugin_->flush(nullptr, &out);
    EXPECT_EQ(describe(out.events),
              "begin " + gain_id() + ", value " + gain_id() + " 0.750000, end " + gain_id());
    OutputEvents again;
    plugin_->flush(nullptr, &again);
    EXPECT_TRUE(again.events.empty());
}

TEST_F(ClapLayer, GesturesWhileProcessingRideTheNextBlock) {
    ASSERT_TRUE(plugin_->activate(48000.0));
    ASSERT_TRUE(plugin_->start());
    const int requests = host_.record.flush_requests;
    sink().begin_gesture(params().shape);
    sink().perform(params().shape, 1.0f);  // the last of three choices: index 2
    sink().end_gesture(params().shape);
    EXPECT_EQ(host_.record.flush_requests, requests);

    Channels io(2, std::vector<float>(64));
    OutputEvents out;
    ASSERT_EQ(plugin_->process(io, nullptr, &out), CLAP_PROCESS_CONTINUE);
    const std::string id = std::to_string(params().shape.hash_id());
    EXPECT_EQ(describe(out.events), "begin " + id + ", value " + id + " 2.000000, end " + id);
}

TEST_F(ClapLayer, FlushBetweenBlocksSendsTheGestures) {
    ASSERT_TRUE(plugin_->activate(48000.0));
    ASSERT_TRUE(plugin_->start());
    sink().begin_gesture(params().gain);
    sink().perform(params().gain, 0.5f);
    sink().end_gesture(params().gain);
    OutputEvents out;
    plugin_->flush(nullptr, &out);
    EXPECT_EQ(describe(out.events),
              "begin " + gain_id() + ", value " + gain_id() + " 0.500000, end " + gain_id());
}

TEST_F(ClapLayer, EventsTheHostRefusesWaitForItsNextList) {
    sink().begin_gesture(params().gain);
    sink().perform(params().gain, 0.25f);
    sink().end_gesture(params().gain);
    std::vector<AnyEvent> all;
    for (int round = 0; round < 5; ++round) {
        OutputEvents out;
        out.accept = 1;
        plugin_->flush(nullptr, &out);
        all.insert(all.end(), out.events.begin(), out.events.end());
    }
    EXPECT_EQ(describe(all),
              "begin " + gain_id() + ", value " + gain_id() + " 0.250000, end " + gain_id());
}

// Checks that every begin has its end, per parameter and in order, and returns the
// last value each parameter was sent; empty when the gestures do not pair.
std::map<clap_id, double> paired_values(const std::vector<AnyEvent>& events) {
    std::set<clap_id> open;
    std::map<clap_id, double> last;
    for (const AnyEvent& e : events) {
        switch (e.header.type) {
        case CLAP_EVENT_PARAM_GESTURE_BEGIN:
            if (!open.insert(e.gesture.param_id).second) return {};
            break;
        case CLAP_EVENT_PARAM_GESTURE_END:
            if (open.erase(e.gesture.param_id) == 0) return {};
            break;
        case CLAP_EVENT_PARAM_VALUE: last[e.value.param_id] = e.value.value; break;
        default: return {};
        }
    }
    if (!open.empty()) return {};
    return last;
}

// A host that neither processes nor flushes while the user drags: the queue fills,
// yet the host sees every gesture it was told of end, on the value the drag left.
TEST_F(ClapLayer, AFullGestureQueueStillEndsEveryGestureOnItsLastValue) {
    tarn::fw::Param& gain = params().gain;
    tarn::fw::Param& shape = params().shape;
    sink().begin_gesture(gain);
    for (int i = 0; i < 3000; ++i) sink().perform(gain, static_cast<float>(i) / 4000.0f);
    EXPECT_EQ(host_.record.rescans, 0) << "every gain value still reaches the host";
    sink().begin_gesture(shape);  // no room left for a second gesture on the host
    sink().perform(shape, 0.5f);
    sink().perform(shape, 1.0f);
    sink().end_gesture(shape);  // nor for its last value: the host re-reads the values
    EXPECT_EQ(host_.record.rescans, 1);
    sink().perform(gain, 0.8f);
    sink().end_gesture(gain);
    sink().end_gesture(gain);  // a second end, never begun again: not sent
    EXPECT_EQ(host_.record.rescans, 1);

    OutputEvents out;
    plugin_->flush(nullptr, &out);
    const auto last = paired_values(out.events);
    ASSERT_FALSE(last.empty()) << describe({out.events.end() - 3, out.events.end()});
    EXPECT_LE(out.events.size(), size_t{1024});
    EXPECT_EQ(last.at(gain.hash_id()), plugin_->value(gain.hash_id()));
    EXPECT_EQ(plugin_->value(gain.hash_id()), 0.8f);
    EXPECT_EQ(plugin_->value(shape.hash_id()), 2.0);

    // Drained, the queue takes whole gestures again.
    sink().begin_gesture(shape);
    sink().perform(shape, 0.0f);
    sink().end_gesture(shape);
    OutputEvents next;
    plugin_->flush(nullptr, &next);
    const std::string id = std::to_string(shape.hash_id());
    EXPECT_EQ(describe(next.events), "begin " + id + ", value " + id + " 0.000000, end " + id);
}

TEST_F(ClapLayer, RepeatedGestureValuesAreSentOnce) {
    sink().begin_gesture(params().gain);
    for (int i = 0; i < 50; ++i) sink().perform(params().gain, 0.5f);
    sink().perform(params().gain, 0.25f);
    sink().perform(params().gain, 0.25f);
    sink().perform(params().gain, 0.5f);
    sink().end_gesture(params().gain);
    OutputEvents out;
    plugin_->flush(nullptr, &out);
    const std::string id = gain_id();
    EXPECT_EQ(describe(out.events), "begin " + id + ", value " + id + " 0.500000, value " + id +
                                        " 0.250000, value " + id + " 0.500000, end " + id);
}

TEST_F(ClapLayer, HostValuesAreNormalizedOrStepIndices) {
    struct Row {
        const char* what;
        bool choice;
        bool mod;
        double sent;
        float normalized;  // value or modulation offset the parameter ends with
    };
    const Row rows[] = {
        {"continuous value", false, false, 0.25, 0.25f},
        {"continuous value clamped", false, false, 1.5, 1.0f},
        {"choice index", true, false, 2.0, 1.0f},
        {"choice index 1", true, false, 1.0, 0.5f},
        {"continuous modulation", false, true, -0.125, -0.125f},
        {"choice modulation in steps", true, true, 1.0, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        tarn::fw::Param& p = row.choice ? static_cast<tarn::fw::Param&>(params().shape)
                                        : static_cast<tarn::fw::Param&>(params().gain);
        p.set_normalized(0.0f);
        p.set_modulation(0.0f);
        InputEvents e;
        if (row.mod)
            e.mod(p.hash_id(), row.sent);
        else
            e.value(p.hash_id(), row.sent);
        plugin_->flush(&e, nullptr);
        EXPECT_FLOAT_EQ(row.mod ? p.modulation() : p.normalized(), row.normalized);
        if (row.mod) {
            EXPECT_EQ(p.normalized(), 0.0f) << "modulation leaves the saved value";
        }
    }
}

TEST_F(ClapLayer, SteppedDefaultsAreWholeStepIndices) {
    // A stepped parameter's values are indices; a default of 1/3 normalized
    // times 3 steps in float arithmetic is not one.
    for (const clap_param_info_t& info : plugin_->param_infos()) {
        SCOPED_TRACE(info.name);
        if (!(info.flags & CLAP_PARAM_IS_STEPPED)) continue;
        EXPECT_EQ(info.default_value, std::round(info.default_value));
        if (info.id == params().voice.hash_id()) {
            EXPECT_EQ(info.default_value, 1.0);
            EXPECT_EQ(info.max_value, 3.0);
        }
    }
}

TEST_F(ClapLayer, ForwardsLifecycleInTheHostsOrderOnly) {
    const auto* configs =
        plugin_->ext<tarn::fw::clap::PluginAudioPortsConfig>(tarn::fw::clap::ext_audio_ports_config);
    ASSERT_TRUE(configs->select(reinterpret_cast<const tarn::fw::clap::Plugin*>(plugin_->plugin()), 1));
    Channels io(1, std::vector<float>(32));
    EXPECT_EQ(plugin_->process(io), CLAP_PROCESS_ERROR);
    plugin_->plugin()->reset(plugin_->plugin());
    EXPECT_EQ(fake::seen.resets, 0);

    ASSERT_TRUE(plugin_->activate(44100.0));
    EXPECT_EQ(fake::seen.activations, 1);
    EXPECT_EQ(fake::seen.sample_rate, 44100.0);
    EXPECT_EQ(fake::seen.channels, 1u) << "the selected layout's channel count";
    EXPECT_EQ(plugin_->process(io), CLAP_PROCESS_ERROR) << "not started";
    ASSERT_TRUE(plugin_->start());
    EXPECT_EQ(fake::seen.resets, 1) << "a run of blocks starts from clean state";
    EXPECT_EQ(plugin_->process(io), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(fake::seen.blocks, 1);
    plugin_->stop();
    plugin_->deactivate();

    if (tarn::fw::report_host_misuse) {
        EXPECT_TRUE(logged_.contains("CLAP host misbehaved: process while inactive"));
        EXPECT_TRUE(logged_.contains("CLAP host misbehaved: reset while inactive") ||
                    logged_.contains("CLAP host misbehaved: process"));
    }
}

TEST_F(ClapLayer, LogsOnlyUnknownExtensionQueries) {
    EXPECT_EQ(plugin_->ext<void>("clap.example-unknown/3"), nullptr);
    EXPECT_EQ(plugin_->ext<void>("clap.note-ports"), nullptr);
    EXPECT_EQ(plugin_->ext<void>("clap.voice-info"), nullptr);
    EXPECT_NE(plugin_->ext<void>("clap.params"), nullptr);
    EXPECT_TRUE(logged_.contains("Host tried to query unknown extension clap.example-unknown/3"));
    EXPECT_FALSE(logged_.contains("clap.note-ports"));
    EXPECT_FALSE(logged_.contains("clap.voice-info"));
    EXPECT_FALSE(logged_.contains("clap.params"));
}

TEST_F(ClapLayer, LoadedStateIsAppliedAndAnnounced) {
    const std::string doc = R"({"version":"1.0.0","params":{"gain":{"f32":6.0}},"fields":{}})";
    std::vector<uint8_t> bytes;  // the 8-byte little-endian length, then the document
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(doc.size() >> (8 * i)));
    for (char c : doc) bytes.push_back(static_cast<uint8_t>(c));
    ASSERT_TRUE(plugin_->load(bytes));
    EXPECT_EQ(params().gain.value(), 6.0f);
    EXPECT_EQ(fake::seen.states_loaded, 1);
    EXPECT_EQ(host_.record.rescans, 1);
    EXPECT_EQ(host_.record.rescan_flags, uint32_t{CLAP_PARAM_RESCAN_VALUES});
}

}  // namespace

// A block whose output lacks a buffer for a channel in use is refused whole:
// no channel is written, no event applied, and the plug-in sees no block.
TEST_F(ClapLayer, RefusesABlockWithoutAnOutputBufferPerChannel) {
    ASSERT_TRUE(plugin_->activate(48000.0));
    ASSERT_TRUE(plugin_->start());
    InputEvents events;
    events.value(params().gain.hash_id(), 6.0);
    const float before = params().gain.value();

    struct Case {
        const char* what;
        void (*spoil)(clap_process_t&, std::vector<float*>&);
    };
    const Case refused[] = {
        {"null second channel", [](clap_process_t&, std::vector<float*>& out) { out[1] = nullptr; }},
        {"null first channel", [](clap_process_t&, std::vector<float*>& out) { out[0] = nullptr; }},
        {"null channel list", [](clap_process_t& p, std::vector<float*>&) { p.audio_outputs->data32 = nullptr; }},
        {"too few channels", [](clap_process_t& p, std::vector<float*>&) { p.audio_outputs->channel_count = 1; }},
        {"no output port", [](clap_process_t& p, std::vector<float*>&) { p.audio_outputs_count = 0; }},
        {"null port array", [](clap_process_t& p, std::vector<float*>&) { p.audio_outputs = nullptr; }},
    };
    for (const Case& c : refused) {
        Channels in(2, std::vector<float>(32, 0.5f)), out(2, std::vector<float>(32, -1.0f));
        std::vector<float*> in_ptrs{in[0].data(), in[1].data()}, out_ptrs{out[0].data(), out[1].data()};
        clap_audio_buffer_t in_buf{in_ptrs.data(), nullptr, 2, 0, 0};
        clap_audio_buffer_t out_buf{out_ptrs.data(), nullptr, 2, 0, 0};
        OutputEvents sent;
        clap_process_t p{};
        p.steady_time = -1;
        p.frames_count = 32;
        p.audio_inputs = &in_buf;
        p.audio_outputs = &out_buf;
        p.audio_inputs_count = 1;
        p.audio_outputs_count = 1;
        p.in_events = events.get();
        p.out_events = sent.get();
        c.spoil(p, out_ptrs);
        const int blocks = fake::seen.blocks;
        EXPECT_EQ(plugin_->plugin()->process(plugin_->plugin(), &p), CLAP_PROCESS_ERROR) << c.what;
        EXPECT_EQ(fake::seen.blocks, blocks) << c.what;
        EXPECT_EQ(out[0], std::vector<float>(32, -1.0f)) << c.what << ": a raw copy of the input";
        EXPECT_EQ(params().gain.value(), before) << c.what;
    }
    if (tarn::fw::report_host_misuse) {
        plugin_->stop();
        plugin_->deactivate();  // the main thread reports what the audio thread kept
        EXPECT_TRUE(logged_.contains("CLAP host misbehaved: process without output buffers"));
    }
}
