// Tarn.clap as a CLAP host sees it: loaded from the built file through an
// independent copy of the CLAP headers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "clap/test_host.h"
#include "framework/clap/abi/ext/audio_ports_config.h"
#include "framework/clap/abi/ext/remote_controls.h"
#include "framework/clap/abi/ext/render.h"
#include "framework/clap/abi/ext/tail.h"
#include "framework/clap/abi/ext/track_info.h"

namespace {

using namespace clap_test;
namespace ours = tarn::fw::clap;

constexpr const char* tarn_id = "com.orvolabs.tarn";

class TarnClap : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        // Kept mapped: the framework's process-wide logger is never freed on
        // purpose (late static destructors may still log), and LeakSanitizer
        // would count it lost once the library is unmapped.
        library_ = Library::open(TARN_CLAP_PATH, &error, true).release();
        ASSERT_NE(library_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete library_;
        library_ = nullptr;
    }

    // The parameter values of a block that must pass bit for bit: output at
    // 0 dB, envelope off (the threshold stays at its -1.5 dB default).
    static void set_unity(Instance& tarn) {
        InputEvents e;
        e.value(hash_id("output"), *tarn.parse(hash_id("output"), "0 dB"));
        e.value(hash_id("env_on"), 0.0);
        tarn.flush(&e, nullptr);
    }

    // Stereo or mono noise well under -1.5 dBFS.
    static Channels quiet_noise(size_t channels, size_t frames, unsigned seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> d(-0.6f, 0.6f);
        Channels c(channels, std::vector<float>(frames));
        for (auto& ch : c)
            for (float& s : ch) s = d(rng);
        return c;
    }

    static float peak(const Channels& c) {
        float p = 0.0f;
        for (const auto& ch : c)
            for (float s : ch) p = std::max(p, std::abs(s));
        return p;
    }

    static Library* library_;
    Host host_;
};

Library* TarnClap::library_ = nullptr;

TEST_F(TarnClap, EntryAnswersOnlyThePluginFactory) {
    const clap_plugin_entry_t& entry = library_->entry();
    EXPECT_EQ(entry.clap_version.major, 1u);
    EXPECT_EQ(entry.clap_version.minor, 2u);
    EXPECT_EQ(entry.clap_version.revision, 2u);
    EXPECT_TRUE(entry.init(TARN_CLAP_PATH));  // a second init is harmless
    EXPECT_NE(entry.get_factory("clap.plugin-factory"), nullptr);
    for (const char* id : {"clap.plugin-factor", "clap.plugin-factory ", "CLAP.PLUGIN-FACTORY",
                           "clap.preset-discovery-factory/2", ""}) {
        EXPECT_EQ(entry.get_factory(id), nullptr) << id;
    }
}

TEST_F(TarnClap, ExportsEntryPointsButNoInternals) {
    EXPECT_NE(library_->symbol("clap_entry"), nullptr);
    // Framework functions stay inside the file, so two plug-ins built on it
    // never bind to each other's copies.
    for (const char* name : {"_ZN4tarn2fw4clap10entry_initEPKc", "_ZN4tarn2fw18plugin_descriptionEv",
                             "_ZN4tarn2fw3log9init_onceEPKc", "_ZN4tarn10TarnPluginC1Ev"}) {
        EXPECT_EQ(library_->symbol(name), nullptr) << name;
    }
}

TEST_F(TarnClap, FactoryDescribesOnePlugin) {
    const clap_plugin_factory_t* f = library_->factory();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->get_plugin_count(f), 1u);
    EXPECT_EQ(f->get_plugin_descriptor(f, 1), nullptr);
    EXPECT_EQ(f->get_plugin_descriptor(f, UINT32_MAX), nullptr);

    const clap_plugin_descriptor_t* d = f->get_plugin_descriptor(f, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(clap_version_is_compatible(d->clap_version));
    const std::string site = std::string("https://") + TARN_WEB_HOST;
    EXPECT_STREQ(d->id, tarn_id);
    EXPECT_STREQ(d->name, "Tarn");
    EXPECT_STREQ(d->vendor, "Orvo Labs");
    EXPECT_STREQ(d->version, "0.1.2");
    EXPECT_STREQ(d->description, "Zero latency limiter");
    EXPECT_EQ(d->url, site + "/tarn/");
    EXPECT_EQ(d->manual_url, site + "/tarn/");
    EXPECT_EQ(d->support_url, site + "/contact/");
    std::vector<std::string> features;
    for (const char* const* p = d->features; *p != nullptr; ++p) features.emplace_back(*p);
    EXPECT_EQ(features,
              (std::vector<std::string>{"audio-effect", "stereo", "mono", "limiter", "mastering"}));
}

TEST_F(TarnClap, CreatesOnlyForTheExactId) {
    const clap_plugin_factory_t* f = library_->factory();
    for (const char* id : {"com.orvolabs.tar", "com.orvolabs.tarn2", "COM.ORVOLABS.TARN", ""}) {
        EXPECT_EQ(f->create_plugin(f, host_.get(), id), nullptr) << id;
    }
    Instance tarn(*library_, host_, tarn_id);
    EXPECT_TRUE(tarn.valid());
}

TEST_F(TarnClap, OffersExactlyItsExtensions) {
    Instance tarn(*library_, host_, tarn_id);
    for (const char* id : {"clap.audio-ports", "clap.audio-ports-config", "clap.latency",
                           "clap.params", "clap.remote-controls/2", "clap.render", "clap.state",
                           "clap.tail", "clap.track-info/1"}) {
        EXPECT_NE(tarn.ext<void>(id), nullptr) << id;
    }
    for (const char* id : {"clap.note-ports", "clap.voice-info", "clap.gui", "clap.params ",
                           "clap.param", "clap.remote-controls.draft/2", "clap.track-info.draft/1",
                           "clap.audio-ports-config-info/1", ""}) {
        EXPECT_EQ(tarn.ext<void>(id), nullptr) << id;
    }
}

TEST_F(TarnClap, PortsFollowTheSelectedConfiguration) {
    Instance tarn(*library_, host_, tarn_id);
    const auto* configs = tarn.ext<ours::PluginAudioPortsConfig>(ours::ext_audio_ports_config);
    const auto* ports = tarn.ext<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    const auto* p = reinterpret_cast<const ours::Plugin*>(tarn.plugin());
    ASSERT_EQ(configs->count(p), 2u);
    ours::AudioPortsConfig c;
    EXPECT_FALSE(configs->get(p, 2, &c));

    struct Expected {
        const char* name;
        uint32_t channels;
        const char* type;
    };
    const Expected table[] = {{"Stereo", 2, "stereo"}, {"Mono", 1, "mono"}};
    // The default first, then each configuration once selected.
    for (uint32_t i : {0u, 1u, 0u}) {
        SCOPED_TRACE(i);
        const Expected& e = table[i];
        ASSERT_TRUE(configs->get(p, i, &c));
        EXPECT_EQ(c.id, i);
        EXPECT_STREQ(c.name, e.name);
        EXPECT_EQ(c.input_port_count, 1u);
        EXPECT_EQ(c.output_port_count, 1u);
        EXPECT_TRUE(c.has_main_input && c.has_main_output);
        EXPECT_EQ(c.main_input_channel_count, e.channels);
        EXPECT_EQ(c.main_output_channel_count, e.channels);
        EXPECT_STREQ(c.main_input_port_type, e.type);
        EXPECT_STREQ(c.main_output_port_type, e.type);

        ASSERT_TRUE(configs->select(p, i));
        clap_audio_port_info_t in{}, out{};
        ASSERT_EQ(ports->count(tarn.plugin(), true), 1u);
        ASSERT_EQ(ports->count(tarn.plugin(), false), 1u);
        ASSERT_TRUE(ports->get(tarn.plugin(), 0, true, &in));
        ASSERT_TRUE(ports->get(tarn.plugin(), 0, false, &out));
        EXPECT_FALSE(ports->get(tarn.plugin(), 1, true, &in));
        EXPECT_STREQ(in.name, "Input");
        EXPECT_STREQ(out.name, "Output");
        EXPECT_EQ(in.flags & CLAP_AUDIO_PORT_IS_MAIN, CLAP_AUDIO_PORT_IS_MAIN);
        EXPECT_EQ(out.flags & CLAP_AUDIO_PORT_IS_MAIN, CLAP_AUDIO_PORT_IS_MAIN);
        EXPECT_EQ(in.channel_count, e.channels);
        EXPECT_EQ(out.channel_count, e.channels);
        EXPECT_STREQ(in.port_type, e.type);
        EXPECT_STREQ(out.port_type, e.type);
        EXPECT_EQ(in.in_place_pair, out.id);
        EXPECT_EQ(out.in_place_pair, in.id);
    }
    EXPECT_FALSE(configs->select(p, 2));
    ASSERT_TRUE(tarn.activate(48000.0));
    EXPECT_FALSE(configs->select(p, 1)) << "a configuration is chosen only while inactive";
}

TEST_F(TarnClap, ReportsNoLatencyNoTailAndNoPages) {
    Instance tarn(*library_, host_, tarn_id);
    const auto* latency = tarn.ext<clap_plugin_latency_t>(CLAP_EXT_LATENCY);
    const auto* p = reinterpret_cast<const ours::Plugin*>(tarn.plugin());
    const auto* tail = tarn.ext<ours::PluginTail>(ours::ext_tail);
    EXPECT_EQ(latency->get(tarn.plugin()), 0u);
    ASSERT_TRUE(tarn.activate(44100.0));
    EXPECT_EQ(latency->get(tarn.plugin()), 0u);
    EXPECT_EQ(tail->get(p), 0u);
    tarn.deactivate();
    ASSERT_TRUE(tarn.activate(96000.0));
    EXPECT_EQ(latency->get(tarn.plugin()), 0u);

    const auto* pages = tarn.ext<ours::PluginRemoteControls>(ours::ext_remote_controls);
    ours::RemoteControlsPage page;
    EXPECT_EQ(pages->count(p), 0u);
    EXPECT_FALSE(pages->get(p, 0, &page));

    const auto* render = tarn.ext<ours::PluginRender>(ours::ext_render);
    EXPECT_FALSE(render->has_hard_realtime_requirement(p));
    EXPECT_TRUE(render->set(p, ours::render_offline));
    EXPECT_TRUE(render->set(p, ours::render_realtime));
    EXPECT_FALSE(render->set(p, 7));

    tarn.ext<ours::PluginTrackInfo>(ours::ext_track_info)->changed(p);  // accepted, no effect
}

// What a host shows for each parameter of a fresh instance.
struct ParamRow {
    const char* id;
    const char* name;
    uint32_t steps;  // 0: continuous, reported 0..1
    const char* default_text;
};

const ParamRow param_rows[] = {
    {"mode", "Mode", 1, "Saturator"},          {"drive", "Drive", 0, "0.00 dB"},
    {"threshold", "Threshold", 0, "-1.50 dB"}, {"buffer", "Buffer", 0, "1.00 dB"},
    {"law", "Law", 3, "Tanh"},                 {"asymmetry", "Asymmetry", 0, "0 %"},
    {"output", "Output", 0, "-2.00 dB"},       {"out_follow", "Follow buffer", 1, "Off"},
    {"env_on", "Envelope", 1, "On"},           {"detector", "Detector", 1, "Peak hold"},
    {"attack", "Attack", 0, "3.00 ms"},        {"release", "Release", 0, "150 ms"},
    {"hold", "Hold", 0, "30.0 ms"},            {"periods", "Periods", 0, "3.0"},
    {"topology", "Topology", 2, "Single"},     {"cutoff1", "Cutoff", 0, "150.0 Hz"},
    {"cutoff2", "Cutoff 2", 0, "600.0 Hz"},    {"step", "Step", 0, "3.00 dB"},
    {"listen", "Listen", 1, "Output"},         {"bypass", "Bypass", 1, "Off"},
};

TEST_F(TarnClap, TwentyParametersAsHostsSeeThem) {
    Instance tarn(*library_, host_, tarn_id);
    const std::vector<clap_param_info_t> infos = tarn.param_infos();
    ASSERT_EQ(infos.size(), std::size(param_rows));
    for (size_t i = 0; i < infos.size(); ++i) {
        const ParamRow& row = param_rows[i];
        const clap_param_info_t& info = infos[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(info.id, hash_id(row.id));
        EXPECT_STREQ(info.name, row.name);
        EXPECT_STREQ(info.module, "");
        uint32_t flags = CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_MODULATABLE;
        if (row.steps > 0) flags |= CLAP_PARAM_IS_STEPPED;
        if (std::strcmp(row.id, "bypass") == 0) flags |= CLAP_PARAM_IS_BYPASS;
        EXPECT_EQ(info.flags, flags);
        EXPECT_EQ(info.min_value, 0.0);
        EXPECT_EQ(info.max_value, row.steps > 0 ? row.steps : 1.0);
        EXPECT_GE(info.default_value, info.min_value);
        EXPECT_LE(info.default_value, info.max_value);
        if (row.steps > 0) {
            EXPECT_EQ(info.default_value, std::round(info.default_value));
        }
        EXPECT_EQ(tarn.value(info.id), info.default_value);
        EXPECT_EQ(tarn.text(info.id, info.default_value), row.default_text);
    }
    EXPECT_EQ(infos[2].default_value, 0.9375);  // threshold -1.5 dB
    EXPECT_NEAR(infos[6].default_value, 0.733333, 1e-6);  // output -2 dB

    clap_param_info_t info;
    const auto* params = tarn.ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    EXPECT_FALSE(params->get_info(tarn.plugin(), 20, &info));
    EXPECT_FALSE(tarn.value(12345u).has_value());
    EXPECT_FALSE(tarn.text(12345u, 0.0).has_value());
    EXPECT_FALSE(tarn.parse(12345u, "1").has_value());
}

TEST_F(TarnClap, TextEntryGoesThroughTheParsers) {
    struct Row {
        const char* id;
        const char* typed;
        const char* shown;  // nullptr: rejected
    };
    const Row rows[] = {
        {"threshold", "-6", "-6.00 dB"},    {"threshold", " -12.5 dB ", "-12.50 dB"},
        {"threshold", "6dB", nullptr},       {"threshold", "loud", nullptr},
        {"threshold", "inf", nullptr},       {"threshold", "-100", "-24.00 dB"},
        {"asymmetry", "33 %", "33 %"},       {"release", "2000", "2000 ms"},
        {"mode", "Residual", "Residual"},    {"mode", "residual", nullptr},
        {"law", "Smooth", "Smooth"},         {"bypass", "on", "On"},
        {"bypass", "TRUE", "On"},            {"bypass", "nope", "Off"},
        {"cutoff1", "A4", "440.0 Hz"},       {"cutoff1", "1.5 kHz", "1.5 kHz"},
        {"cutoff2", "2k", "40.0 Hz"},
    };
    Instance tarn(*library_, host_, tarn_id);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " <- '" + row.typed + "'");
        const std::optional<double> v = tarn.parse(hash_id(row.id), row.typed);
        ASSERT_EQ(v.has_value(), row.shown != nullptr);
        if (!v) continue;
        EXPECT_EQ(tarn.text(hash_id(row.id), *v), row.shown);
    }
    // A rejected text changed nothing, and a text too long for the host's buffer fails cleanly.
    EXPECT_EQ(tarn.value(hash_id("threshold")), 0.9375);
    EXPECT_FALSE(tarn.text(hash_id("threshold"), 0.9375, 5).has_value());
    EXPECT_EQ(tarn.text(hash_id("threshold"), 0.9375, 9), "-1.50 dB");
}

TEST_F(TarnClap, PassesQuietAudioBitForBit) {
    struct Row {
        const char* what;
        uint32_t config;
        bool in_place;
    };
    for (const Row& row : {Row{"stereo in place", 0, true}, Row{"stereo, separate buffers", 0, false},
                           Row{"mono in place", 1, true}}) {
        SCOPED_TRACE(row.what);
        Instance tarn(*library_, host_, tarn_id);
        const auto* configs = tarn.ext<ours::PluginAudioPortsConfig>(ours::ext_audio_ports_config);
        ASSERT_TRUE(configs->select(reinterpret_cast<const ours::Plugin*>(tarn.plugin()), row.config));
        set_unity(tarn);
        ASSERT_TRUE(tarn.activate(48000.0));
        ASSERT_TRUE(tarn.start());
        const size_t channels = row.config == 0 ? 2 : 1;
        // Events a plug-in must skip: another space, a note kind, a truncated value event.
        InputEvents ignored;
        ignored.other(1, CLAP_EVENT_PARAM_VALUE, hash_id("threshold"), 0.0);
        ignored.other(CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON, hash_id("threshold"), 0.0);
        ignored.other(CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, hash_id("threshold"), 0.0,
                      sizeof(clap_event_header_t));
        for (unsigned block = 0; block < 8; ++block) {
            const Channels in = quiet_noise(channels, 480, block);
            Channels out = row.in_place ? in : Channels(channels, std::vector<float>(480, 9.0f));
            ASSERT_EQ(row.in_place ? tarn.process(out, &ignored) : tarn.process(in, out, &ignored),
                      CLAP_PROCESS_CONTINUE);
            for (size_t c = 0; c < channels; ++c) {
                ASSERT_EQ(std::memcmp(in[c].data(), out[c].data(), 480 * sizeof(float)), 0)
                    << "block " << block << " channel " << c;
            }
        }
        EXPECT_EQ(tarn.value(hash_id("threshold")), 0.9375);
    }
}

TEST_F(TarnClap, ValueEventTakesEffectInItsBlock) {
    Instance tarn(*library_, host_, tarn_id);
    set_unity(tarn);
    ASSERT_TRUE(tarn.activate(48000.0));
    ASSERT_TRUE(tarn.start());
    Channels io = quiet_noise(2, 480, 1);
    tarn.process(io);
    ASSERT_GT(peak(io), 0.5f);

    // Threshold to -24 dB: with the 1 dB buffer the ceiling is -23 dB (0.0708).
    InputEvents e;
    e.value(hash_id("threshold"), 0.0);
    io = quiet_noise(2, 480, 2);
    tarn.process(io, &e);
    EXPECT_LT(peak(io), 0.0709f);
    EXPECT_EQ(tarn.value(hash_id("threshold")), 0.0);
    EXPECT_EQ(tarn.text(hash_id("threshold"), 0.0), "-24.00 dB");
}

TEST_F(TarnClap, ModulationMovesTheEffectiveValueOnly) {
    Instance tarn(*library_, host_, tarn_id);
    set_unity(tarn);
    ASSERT_TRUE(tarn.activate(48000.0));
    ASSERT_TRUE(tarn.start());
    InputEvents e;
    e.mod(hash_id("threshold"), -0.9375);  // effective -24 dB
    Channels io = quiet_noise(2, 480, 3);
    tarn.process(io, &e);
    EXPECT_LT(peak(io), 0.0709f);
    EXPECT_EQ(tarn.value(hash_id("threshold")), 0.9375);
    const std::optional<std::vector<uint8_t>> state = tarn.save();
    ASSERT_TRUE(state.has_value());
    const std::string document(state->begin() + 8, state->end());
    EXPECT_NE(document.find("\"threshold\":{\"f32\":-1.5}"), std::string::npos) << document;
}

TEST_F(TarnClap, StateRoundTripsThroughHostStreams) {
    Instance a(*library_, host_, tarn_id);
    const std::optional<std::vector<uint8_t>> fresh = a.save();
    ASSERT_TRUE(fresh.has_value());
    ASSERT_EQ(fresh->size(), 485u);
    EXPECT_EQ(std::vector<uint8_t>(fresh->begin(), fresh->begin() + 8),
              (std::vector<uint8_t>{0xDD, 0x01, 0, 0, 0, 0, 0, 0}));  // 477, little-endian

    InputEvents e;
    e.value(hash_id("threshold"), *a.parse(hash_id("threshold"), "-7.25"));
    e.value(hash_id("law"), 2.0);
    e.value(hash_id("cutoff1"), *a.parse(hash_id("cutoff1"), "A3"));
    e.value(hash_id("bypass"), 1.0);
    a.flush(&e, nullptr);
    const std::optional<std::vector<uint8_t>> saved = a.save();
    ASSERT_TRUE(saved.has_value());

    Host other_host;
    Instance b(*library_, other_host, tarn_id);
    ASSERT_TRUE(b.load(*saved));
    EXPECT_EQ(other_host.record.rescans, 1);
    EXPECT_TRUE(other_host.record.rescan_flags & CLAP_PARAM_RESCAN_VALUES);
    for (const ParamRow& row : param_rows) {
        EXPECT_EQ(b.value(hash_id(row.id)), a.value(hash_id(row.id))) << row.id;
    }
    EXPECT_FALSE(b.load(std::vector<uint8_t>(fresh->begin(), fresh->begin() + 5)));
}

TEST_F(TarnClap, RefusesCallsOutOfOrderWithoutHarm) {
    Instance tarn(*library_, host_, tarn_id);
    Channels io = quiet_noise(2, 64, 4);
    const Channels before = io;
    EXPECT_EQ(tarn.process(io), CLAP_PROCESS_ERROR) << "process before activate";
    tarn.plugin()->reset(tarn.plugin());
    ASSERT_TRUE(tarn.activate(48000.0));
    EXPECT_FALSE(tarn.plugin()->activate(tarn.plugin(), 48000.0, 1, 4096)) << "activate twice";
    EXPECT_EQ(tarn.process(io), CLAP_PROCESS_ERROR) << "process before start_processing";
    EXPECT_EQ(io, before);
    tarn.deactivate();
    EXPECT_FALSE(tarn.activate(0.0));
    EXPECT_FALSE(tarn.activate(std::nan("")));
    // Positive but no audio rate: 0 once narrowed to f32, or beyond its range.
    for (const double absurd : {1e-300, 1e300}) EXPECT_FALSE(tarn.activate(absurd)) << absurd;

    // Destroyed while active and processing: the plug-in winds itself down.
    const clap_plugin_factory_t* f = library_->factory();
    const clap_plugin_t* p = f->create_plugin(f, host_.get(), tarn_id);
    ASSERT_TRUE(p->init(p));
    ASSERT_TRUE(p->activate(p, 48000.0, 1, 512));
    ASSERT_TRUE(p->start_processing(p));
    p->destroy(p);
}

}  // namespace
