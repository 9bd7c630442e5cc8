#include "plugin/tarn_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <thread>

using tarn::TarnParams;
using tarn::fw::Param;
using tarn::fw::ParamKind;

namespace {

TEST(TarnParams, FreshSetInTableOrderWithDefaultTexts) {
    struct Row {
        const char* id;
        const char* name;
        ParamKind kind;
        const char* text;       // as a CLAP host shows it
        const char* bare_text;  // as a VST3 host shows it, the unit travelling apart
    };
    constexpr auto C = ParamKind::continuous, T = ParamKind::toggle, X = ParamKind::choice;
    const Row rows[] = {
        {"mode", "Mode", X, "Saturator", "Saturator"},
        {"drive", "Drive", C, "0.00 dB", "0.00"},
        {"threshold", "Threshold", C, "-1.50 dB", "-1.50"},
        {"buffer", "Buffer", C, "1.00 dB", "1.00"},
        {"law", "Law", X, "Tanh", "Tanh"},
        {"asymmetry", "Asymmetry", C, "0 %", "0"},
        {"output", "Output", C, "-2.00 dB", "-2.00"},
        {"out_follow", "Follow buffer", T, "Off", "Off"},
        {"env_on", "Envelope", T, "On", "On"},
        {"detector", "Detector", X, "Peak hold", "Peak hold"},
        {"attack", "Attack", C, "3.00 ms", "3.00"},
        {"release", "Release", C, "150 ms", "150"},
        {"hold", "Hold", C, "30.0 ms", "30.0"},
        {"periods", "Periods", C, "3.0", "3.0"},
        {"topology", "Topology", X, "Single", "Single"},
        {"cutoff1", "Cutoff", C, "150.0 Hz", "150.0 Hz"},
        {"cutoff2", "Cutoff 2", C, "600.0 Hz", "600.0 Hz"},
        {"step", "Step", C, "3.00 dB", "3.00"},
        {"listen", "Listen", X, "Output", "Output"},
        {"bypass", "Bypass", T, "Off", "Off"},
    };
    const auto params = TarnParams::create();
    ASSERT_EQ(params->count(), std::size(rows));
    const auto entries = params->entries();
    std::set<uint32_t> hashes;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        const Param& p = *params->all()[i];
        SCOPED_TRACE(r.id);
        EXPECT_EQ(p.id(), r.id);
        EXPECT_EQ(p.name(), r.name);
        EXPECT_EQ(p.kind(), r.kind);
        EXPECT_EQ(p.text(p.normalized(), true), r.text);
        EXPECT_EQ(p.text(p.default_normalized(), false), r.bare_text);
        EXPECT_EQ(p.value_text(true), r.text);
        EXPECT_EQ(p.normalized(), p.default_normalized());
        EXPECT_EQ(p.modulation(), 0.0f);
        EXPECT_EQ(p.is_bypass(), p.id() == "bypass");
        EXPECT_EQ(params->find_by_hash(p.hash_id()), &p);
        EXPECT_EQ(params->find_by_id(r.id), &p);
        EXPECT_EQ(&entries[i].param, &p);
        EXPECT_EQ(entries[i].id, r.id);
        EXPECT_EQ(entries[i].group, "");
        hashes.insert(p.hash_id());
    }
    EXPECT_EQ(hashes.size(), std::size(rows));
    EXPECT_EQ(params->law.hash_id(), 106914u);
    EXPECT_EQ(params->mode.hash_id(), 3357091u);
    EXPECT_EQ(params->find_by_id("Drive"), nullptr);

    const auto& window = params->editor_window();
    EXPECT_EQ(window.width, 1120.0);
    EXPECT_EQ(window.height, 720.0);
    EXPECT_EQ(window.scale, 1.0f);
    EXPECT_FALSE(window.open.load());
}

TEST(TarnParams, NormalizedMapping) {
    TarnParams p;
    EXPECT_EQ(p.threshold.default_normalized(), 0.9375f);
    EXPECT_NEAR(p.output.default_normalized(), 0.733333f, 1e-6f);
    struct Case {
        const tarn::fw::FloatParam& param;
        float plain_at_half;
    };
    const Case cases[] = {{p.cutoff1, 268.75f}, {p.cutoff2, 787.5f}, {p.attack, 7.125f},
                          {p.periods, 7.875f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.param.plain_of(0.5f), c.plain_at_half, 2e-3f) << c.param.id();
    p.drive.set_normalized(0.50001f);
    EXPECT_EQ(p.drive.value(), 12.0f) << "snapped to the 0.01 dB step";
}

TEST(TarnParams, TextsAtTheFormatterBoundaries) {
    TarnParams p;
    struct Case {
        const tarn::fw::FloatParam& param;
        float plain;
        const char* text;
    };
    const Case cases[] = {
        {p.threshold, -0.004f, "0.00 dB"}, {p.threshold, -0.0f, "0.00 dB"},
        {p.release, 99.94f, "99.9 ms"},    {p.release, 99.96f, "100 ms"},
        {p.release, 100.0f, "100 ms"},     {p.attack, 9.99f, "9.99 ms"},
        {p.cutoff2, 999.6f, "1.0 kHz"},    {p.cutoff2, 12000.0f, "12.0 kHz"},
        {p.asymmetry, 49.5f, "50 %"},      {p.hold, 0.0f, "0.0 ms"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.param.format(c.plain) + std::string(c.param.unit()), c.text);
    // Snapping a value just under zero gives -0.0, which must not show its sign.
    EXPECT_EQ(p.threshold.text(1.0f - 0.003f / 24.0f, true), "0.00 dB");
}

TEST(TarnParams, ParsersAsHostsUseThem) {
    const auto params = TarnParams::create();
    const double d_sharp_5 = 440.0 * std::pow(2.0, 6 / 12.0) * std::pow(2.0, -23 / 1200.0);
    struct Case {
        const char* id;
        const char* text;
        std::optional<double> plain;  // nullopt: rejected
    };
    const Case cases[] = {
        {"drive", "6dB", std::nullopt},   {"drive", "6 dB", 6.0},
        {"drive", " 6 ", 6.0},            {"drive", "6", 6.0},
        {"drive", "30", 24.0},            {"drive", "-1e1", 0.0},
        {"drive", "abc", std::nullopt},   {"drive", "inf", std::nullopt},
        {"drive", "nan", std::nullopt},   {"threshold", "-30 dB", -24.0},
        {"asymmetry", "50 %", 50.0},      {"asymmetry", "50%", std::nullopt},
        {"attack", "5 ms", 5.0},          {"periods", "7.5", 7.5},
        {"cutoff2", "1.5 kHz", 1500.0},   {"cutoff1", "A4", 440.0},
        {"cutoff1", "C4", 261.6256},      {"cutoff1", "D#5, -23 ct.", d_sharp_5},
        {"cutoff2", "D#5, -23 ct.", d_sharp_5}, {"cutoff1", "2k", 20.0},
        {"cutoff1", "150 hz", 150.0},     {"cutoff1", "abc", std::nullopt},
        {"cutoff2", "-inf", std::nullopt}, {"bypass", "TRUE", 1.0},
        {"bypass", "yes", 0.0},           {"env_on", "", 0.0},
        {"law", "soft knee", std::nullopt}, {"law", "Soft knee", 1.0},
        {"topology", " Cascade ", 2.0},   {"mode", "residual", std::nullopt},
    };
    for (const auto& c : cases) {
        const Param& p = *params->find_by_id(c.id);
        SCOPED_TRACE(std::string(c.id) + " '" + c.text + "'");
        const auto n = p.parse(c.text);
        ASSERT_EQ(n.has_value(), c.plain.has_value());
        if (n) {
            EXPECT_GE(*n, 0.0f);
            EXPECT_LE(*n, 1.0f);
            EXPECT_NEAR(p.plain_of(*n), *c.plain, 2e-4 * std::max(1.0, std::abs(*c.plain)));
        }
    }
}

TEST(TarnParams, TextValueTextRoundTripsOnEveryParameter) {
    const auto params = TarnParams::create();
    for (const Param* p : params->all()) {
        for (float n : {0.0f, 0.013f, 0.1f, 0.333f, 0.5f, 0.77f, 0.999f, 1.0f}) {
            const std::string text = p->text(n, true);
            const auto back = p->parse(text);
            ASSERT_TRUE(back.has_value()) << p->id() << " '" << text << "'";
            EXPECT_EQ(p->text(*back, true), text) << p->id();
        }
    }
    // The times change precision at 10 and 100 ms: densely across their whole range.
    for (const tarn::fw::FloatParam* p : {&params->attack, &params->release}) {
        for (int i = 0; i <= 50000; ++i) {
            const std::string text = p->text(static_cast<float>(i) / 50000.0f, true);
            const auto back = p->parse(text);
            ASSERT_TRUE(back.has_value()) << p->id() << " '" << text << "'";
            ASSERT_EQ(p->text(*back, true), text) << p->id();
        }
    }
}

TEST(TarnParams, DriveIsTheOnlySmoothedParameter) {
    TarnParams p;
    for (const Param* param : p.all()) {
        const auto* f = param->as_float();
        EXPECT_EQ(f && f->has_smoother(), param == &p.drive) << param->id();
    }
    auto& s = p.drive.smoother();
    p.reset_smoothers(48000.0f);
    EXPECT_EQ(s.ramp_steps(), 960);
    p.drive.set_normalized(0.5f); // host or editor: the value changes at once...
    EXPECT_EQ(s.target(), 0.0f);
    p.follow_values(); // ...and the next block ramps to it
    EXPECT_EQ(s.target(), 12.0f);
    EXPECT_NEAR(s.next(), 12.0f / 960.0f, 1e-6f);
    for (int i = 0; i < 959; ++i) s.next();
    EXPECT_EQ(s.current(), 12.0f);
    p.drive.set_plain(3.0f); // state load sets the value, then the smoothers jump
    p.request_smoother_jumps();
    p.follow_values();
    EXPECT_EQ(s.next(), 3.0f);
    p.drive.set_modulation(0.25f); // host modulation moves the ramp too
    p.follow_values();
    EXPECT_EQ(s.target(), 9.0f);
    EXPECT_EQ(s.steps_left(), 960);
    p.reset_smoothers(44100.0f); // activation
    EXPECT_EQ(s.ramp_steps(), 882);
    EXPECT_EQ(s.next(), 9.0f);
}

TEST(TarnParams, TypedChoicesAndIndicesOutsideTheList) {
    TarnParams p;
    p.mode.set_plain(1);
    p.law.set_plain(3);
    p.detector.set_plain(1);
    p.topology.set_plain(2);
    p.listen.set_plain(1);
    EXPECT_EQ(p.stage_mode(), tarn::StageMode::residual);
    EXPECT_EQ(p.saturator_law(), tarn::dsp::SaturatorLaw::smooth);
    EXPECT_EQ(p.detector_kind(), tarn::DetectorKind::per_band);
    EXPECT_EQ(p.residual_topology(), tarn::dsp::ResidualTopology::cascade);
    EXPECT_EQ(p.listen_source(), tarn::ListenSource::removed);
    // Outside the list: the nearest variant (the framework's tests cover every view).
    for (tarn::fw::ChoiceParam* c : {&p.mode, &p.law, &p.detector, &p.topology, &p.listen})
        c->set_plain(-1);
    EXPECT_EQ(p.stage_mode(), tarn::StageMode::saturator);
    EXPECT_EQ(p.saturator_law(), tarn::dsp::SaturatorLaw::tanh);
    EXPECT_EQ(p.detector_kind(), tarn::DetectorKind::peak_hold);
    EXPECT_EQ(p.residual_topology(), tarn::dsp::ResidualTopology::single);
    EXPECT_EQ(p.listen_source(), tarn::ListenSource::output);
    for (tarn::fw::ChoiceParam* c : {&p.mode, &p.law, &p.detector, &p.topology, &p.listen})
        c->set_plain(static_cast<int32_t>(c->variants().size()));
    EXPECT_EQ(p.stage_mode(), tarn::StageMode::residual);
    EXPECT_EQ(p.saturator_law(), tarn::dsp::SaturatorLaw::smooth);
    EXPECT_EQ(p.detector_kind(), tarn::DetectorKind::per_band);
    EXPECT_EQ(p.residual_topology(), tarn::dsp::ResidualTopology::cascade);
    EXPECT_EQ(p.listen_source(), tarn::ListenSource::removed);
}

// Host, editor and audio threads meet only in atomic words: TSan must stay quiet.
TEST(ConcurrencyTarnParams, WritersAndTheAudioThreadShareNoLock) {
    const auto params = TarnParams::create();
    params->reset_smoothers(48000.0f);
    std::thread host([&] {
        for (int i = 0; i < 2000; ++i) {
            params->drive.set_normalized(static_cast<float>(i % 100) / 100.0f);
            params->threshold.set_modulation(static_cast<float>(i % 7) / 10.0f);
            params->law.set_normalized(static_cast<float>(i % 4) / 3.0f);
        }
    });
    std::thread state([&] {
        for (int i = 0; i < 2000; ++i) {
            params->drive.set_plain(static_cast<float>(i % 24));
            params->request_smoother_jumps();
        }
    });
    float sum = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        if (i % 64 == 0) params->follow_values(); // a block starts
        sum += params->drive.smoother().next() + params->threshold.value() +
               static_cast<float>(params->law.index());
    }
    host.join();
    state.join();
    EXPECT_TRUE(std::isfinite(sum));
    EXPECT_GE(params->drive.smoother().current(), 0.0f);
    EXPECT_LE(params->drive.smoother().current(), 24.0f);
}

} // namespace
