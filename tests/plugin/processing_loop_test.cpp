// TarnPlugin's processing loop: exact pass-through, the start ramp, output gain and
// follow, listen, bypass, channel handling and when settings reach the engine.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "framework/denormals.h"
#include "plugin_rig.h"

namespace tarn {
namespace {

using namespace tarn::test_rig;

// Below-threshold material with the awkward values an exact path must keep: both zeros,
// the smallest normal float, values right under the default threshold (0.8414).
Buffer quiet_material(std::size_t channels, std::size_t n, float scale) {
    Buffer b(channels, std::vector<float>(n));
    std::uint32_t state = 12345;
    const float specials[] = {0.0f,
                              -0.0f,
                              std::numeric_limits<float>::min(),
                              -std::numeric_limits<float>::min(),
                              scale * 0.8413f,
                              scale * -0.8413f,
                              1e-30f};
    for (std::size_t c = 0; c < channels; ++c)
        for (std::size_t i = 0; i < n; ++i) {
            state = state * 1664525u + 1013904223u;
            const float r = static_cast<float>(state >> 8) / 16777216.0f; // [0, 1)
            b[c][i] = i % 7 == 3 ? specials[(i / 7) % 7] : scale * 0.84f * (2.0f * r - 1.0f);
        }
    return b;
}

struct PassCase {
    std::string name;
    std::function<void(TarnParams&)> setup; // on top of the neutral settings
    std::uint32_t channels;
    std::size_t block;
    float scale = 1.0f; // of the material's noise
};

// Every sample under the threshold with unity gains passes bit for bit from sample 0;
// heard as "Removed", the same settings give exact silence.
TEST(ProcessingLoop, PassingSettingsAreExactAndRemovedIsSilence) {
    const PassCase cases[] = {
        {"saturator, envelope off", [](TarnParams&) {}, 2, 512},
        {"mono, odd blocks", [](TarnParams&) {}, 1, 37},
        {"one-sample blocks", [](TarnParams&) {}, 2, 1},
        {"envelope peak hold at rest", [](TarnParams& p) { p.env_on.set_plain(true); }, 2, 256},
        {"envelope per band at rest",
         [](TarnParams& p) {
             p.env_on.set_plain(true);
             p.detector.set_plain(1);
         },
         2, 256, 0.25f}, // a noise's band envelopes overshoot its sample peaks
        {"residual single", [](TarnParams& p) { p.mode.set_plain(1); }, 2, 512},
        {"residual cascade",
         [](TarnParams& p) {
             p.mode.set_plain(1);
             p.topology.set_plain(2);
         },
         2, 512},
        {"asymmetric saturator", [](TarnParams& p) { p.asymmetry.set_plain(100.0f); }, 2, 512},
    };
    for (const PassCase& k : cases) {
        SCOPED_TRACE(k.name);
        for (bool removed : {false, true}) {
            TarnPlugin plug;
            set_neutral(*plug.params());
            k.setup(*plug.params());
            plug.params()->listen.set_plain(removed ? 1 : 0);
            plug.activate(fs48, k.channels);
            plug.reset();
            const Buffer in = quiet_material(k.channels, 4800, k.scale);
            Buffer out = in;
            run(plug, out, k.block);
            for (std::size_t c = 0; c < k.channels; ++c) {
                if (removed) {
                    EXPECT_EQ(peak(out[c]), 0.0) << "channel " << c;
                } else {
                    EXPECT_EQ(first_difference(in[c], out[c]), -1) << "channel " << c;
                }
            }
        }
    }
}

// Each call runs with subnormals flushed and hands the caller's floating-point mode back
// unchanged; whatever that mode, subnormal inputs come out as zeros of their sign.
TEST(ProcessingLoop, RunsWithDenormalsFlushedAndRestoresTheCallersMode) {
    TarnPlugin plug;
    set_neutral(*plug.params());
    plug.activate(fs48, 1);
    const float tiny = std::numeric_limits<float>::denorm_min();
    Buffer buf = {{tiny, -tiny, 1e-40f, -1e-40f, std::numeric_limits<float>::min()}};
    const Buffer in = buf;
#ifdef TARN_HAS_MXCSR
    const unsigned saved = _mm_getcsr();
    for (unsigned caller : {0x1F80u, 0x9FC0u, 0x7F80u}) {
        _mm_setcsr(caller);
        buf = in;
        run(plug, buf);
        const unsigned after = _mm_getcsr();
        _mm_setcsr(saved);
        EXPECT_EQ(after, caller);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_TRUE(same_bits(buf[0][i], std::signbit(in[0][i]) ? -0.0f : 0.0f)) << i;
        EXPECT_TRUE(same_bits(buf[0][4], in[0][4])); // the smallest normal passes
    }
#else
    run(plug, buf);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(same_bits(buf[0][i], std::signbit(in[0][i]) ? -0.0f : 0.0f)) << i;
    EXPECT_TRUE(same_bits(buf[0][4], in[0][4]));
#endif
}

struct RampCase {
    float drive, output;
    bool follow;
    float buffer;
};

// After activation and after reset the overall gain under the threshold starts at exactly 1
// and reaches drive + output dB along smoothstep(i / 960): in dB, w_i * (drive + output).
TEST(ProcessingLoop, StartRampGivesUnityThenReachesTheSetGainIn20ms) {
    const RampCase cases[] = {
        {12.0f, -6.0f, false, 1.0f}, {24.0f, 6.0f, false, 1.0f}, {0.0f, -2.0f, false, 1.0f},
        {6.0f, -24.0f, false, 1.0f}, {9.0f, 0.0f, true, 4.0f},
    };
    for (const RampCase& k : cases) {
        SCOPED_TRACE(::testing::Message() << "drive " << k.drive << " output " << k.output);
        TarnPlugin plug;
        TarnParams& p = *plug.params();
        set_neutral(p);
        p.drive.set_plain(k.drive);
        p.output.set_plain(k.output);
        p.out_follow.set_plain(k.follow);
        p.buffer.set_plain(k.buffer);
        plug.activate(fs48, 2);
        const double total_db = k.drive + (k.follow ? -k.buffer : k.output);
        const float a = 0.01f; // stays under the threshold at +24 dB drive
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) plug.reset(); // restarts the ramp mid-stream
            Buffer buf = constant(2, 1500, a);
            run(plug, buf, 100);
            for (std::size_t i = 0; i < 1500; ++i) {
                const double t = std::min(static_cast<double>(i) / 960.0, 1.0);
                const double expect_db = (3.0 - 2.0 * t) * t * t * total_db;
                const double got_db = 20.0 * std::log10(buf[1][i] / a);
                ASSERT_NEAR(got_db, expect_db, 1e-4) << "pass " << pass << " sample " << i;
            }
            EXPECT_FLOAT_EQ(buf[0][0], a);
        }
    }
}

// "Follow buffer" sets the output volume to -buffer: a hard-saturated signal peaks at the
// threshold instead of the ceiling.
TEST(ProcessingLoop, FollowBufferPutsSaturatedPeaksAtTheThreshold) {
    struct Case {
        float threshold, buffer;
        bool follow;
    };
    for (const Case k : {Case{-1.5f, 1.0f, true}, Case{-6.0f, 6.0f, true}, Case{-12.0f, 0.1f, true},
                         Case{-6.0f, 3.0f, false}}) {
        SCOPED_TRACE(::testing::Message() << k.threshold << " dB, buffer " << k.buffer);
        TarnPlugin plug;
        TarnParams& p = *plug.params();
        set_neutral(p);
        p.threshold.set_plain(k.threshold);
        p.buffer.set_plain(k.buffer);
        p.out_follow.set_plain(k.follow);
        p.drive.set_plain(24.0f);
        plug.activate(fs48, 2);
        Buffer buf = sine(2, 9600, 1.0, 100.0);
        run(plug, buf);
        const double t = from_db(k.threshold);
        const double expect = k.follow ? t : t * from_db(k.buffer);
        EXPECT_NEAR(peak(buf[0], 4800), expect, expect * 1e-4);
        EXPECT_NEAR(peak(buf[1], 4800), expect, expect * 1e-4);
    }
}

// What "Removed" carries is exactly what the limiter took off: heard and removed add up to
// the driven input times the output gain.
TEST(ProcessingLoop, RemovedIsDrivenInputMinusEngineOutput) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        Buffer heard = sine(2, 4800, 0.9, 200.0), removed = heard;
        const Buffer in = heard;
        for (Buffer* b : {&heard, &removed}) {
            TarnPlugin plug;
            TarnParams& p = *plug.params();
            p.mode.set_plain(mode);
            p.drive.set_plain(6.0f);
            p.listen.set_plain(b == &removed ? 1 : 0);
            plug.activate(fs48, 2);
            run(plug, *b);
        }
        const double g = from_db(6.0) * from_db(-2.0);
        for (std::size_t i = 1000; i < 4800; ++i)
            ASSERT_NEAR(heard[0][i] + removed[0][i], g * in[0][i], 2e-6) << i;
        EXPECT_GT(peak(removed[0], 1000), 0.1);
    }
}

// Bypass fades to the untouched input in 20 ms and back to exactly the processed signal
// in 20 ms; activated while bypassed, the output is the input from sample 0.
TEST(ProcessingLoop, BypassCrossFadesIn20ms) {
    const Buffer in = sine(2, 9600, 1.0, 150.0);
    Buffer reference = in;
    {
        TarnPlugin plug;
        plug.params()->drive.set_plain(12.0f);
        plug.activate(fs48, 2);
        run(plug, reference, 64);
    }
    TarnPlugin plug;
    TarnParams& p = *plug.params();
    p.drive.set_plain(12.0f);
    plug.activate(fs48, 2);
    Buffer buf = in;
    run(plug, buf, 64, 0, 1920);
    p.bypass.set_plain(true);
    run(plug, buf, 64, 1920, 4800);
    p.bypass.set_plain(false);
    run(plug, buf, 64, 4800);
    for (std::size_t c = 0; c < 2; ++c) {
        for (std::size_t i = 0; i < 1920; ++i)
            ASSERT_TRUE(same_bits(buf[c][i], reference[c][i]));
        // Halfway through the fade the mix is exactly half and half.
        const std::size_t half = 1920 + 479;
        EXPECT_NEAR(buf[c][half], 0.5 * (in[c][half] + reference[c][half]), 1e-6);
        EXPECT_FALSE(same_bits(buf[c][1920 + 900], in[c][1920 + 900]));
        for (std::size_t i = 1920 + 961; i < 4800; ++i)
            ASSERT_TRUE(same_bits(buf[c][i], in[c][i]));
        EXPECT_FALSE(same_bits(buf[c][4800 + 900], reference[c][4800 + 900]));
        for (std::size_t i = 4800 + 961; i < 9600; ++i)
            ASSERT_TRUE(same_bits(buf[c][i], reference[c][i])) << i;
    }

    TarnPlugin bypassed;
    bypassed.params()->drive.set_plain(12.0f);
    bypassed.params()->bypass.set_plain(true);
    bypassed.activate(fs48, 2);
    bypassed.reset();
    Buffer untouched = in;
    run(bypassed, untouched);
    for (std::size_t c = 0; c < 2; ++c)
        EXPECT_EQ(first_difference(untouched[c], in[c]), -1);
}

// The fade's shape, sample by sample, both ways: heard as "Removed" with settings that pass
// everything, the processed signal is exact silence, so the output is the input times the
// fade b = (3 - 2m) m^2, with m moving by 1/960 per sample at 48 kHz (m = 0.25 gives 0.15625
// where a linear fade would give 0.25).
TEST(ProcessingLoop, BypassFadeFollowsTheSmoothstep) {
    TarnPlugin plug;
    TarnParams& p = *plug.params();
    set_neutral(p);
    p.listen.set_plain(1);
    plug.activate(fs48, 1);
    const float a = 0.5f; // halving is exact: out / a is b rounded to f32
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "fading to bypass" : "fading back");
        p.bypass.set_plain(on);
        Buffer buf = constant(1, 1200, a);
        run(plug, buf, 100);
        for (std::size_t i = 0; i < 1200; ++i) {
            const double step = std::min(static_cast<double>(i + 1) / 960.0, 1.0);
            const double m = on ? step : 1.0 - step;
            ASSERT_NEAR(buf[0][i] / a, (3.0 - 2.0 * m) * m * m, 1e-7) << "sample " << i;
        }
    }
}

// E engine channels against B buffer channels: only channels the engine has are written.
TEST(ProcessingLoop, BufferChannelsBeyondTheEngineKeepTheirInput) {
    struct Case {
        std::uint32_t engine, buffer, written;
    };
    for (const Case k :
         {Case{1, 2, 1}, Case{2, 3, 2}, Case{6, 3, 2}, Case{2, 1, 1}, Case{1, 1, 1}}) {
        SCOPED_TRACE(::testing::Message() << "engine " << k.engine << " buffer " << k.buffer);
        TarnPlugin plug;
        plug.params()->drive.set_plain(12.0f);
        plug.activate(fs48, k.engine);
        const Buffer in = sine(k.buffer, 4800, 0.9, 300.0);
        Buffer buf = in;
        run(plug, buf, 100);
        for (std::uint32_t c = 0; c < k.buffer; ++c)
            EXPECT_EQ(first_difference(buf[c], in[c]) == -1, c >= k.written) << "channel " << c;
    }
    // A stereo engine fed a mono buffer sees silence on its second channel: the linked
    // envelope and the stage give channel 0 exactly what a mono engine gives.
    Buffer mono = sine(1, 4800, 0.9, 300.0), stereo_engine = mono;
    for (auto [channels, buf] : {std::pair{1u, &mono}, std::pair{2u, &stereo_engine}}) {
        TarnPlugin plug;
        plug.params()->drive.set_plain(12.0f);
        plug.activate(fs48, channels);
        run(plug, *buf);
    }
    EXPECT_EQ(first_difference(mono[0], stereo_engine[0]), -1);

    // No buffers at all, or zero frames: nothing to do, nothing breaks.
    TarnPlugin plug;
    plug.activate(fs48, 2);
    plug.process(nullptr, 0, 512);
    plug.process(nullptr, 2, 512);
    float sample = 0.5f;
    float* one[] = {&sample, nullptr};
    plug.process(one, 2, 1);
    plug.process(one, 1, 0);
    EXPECT_TRUE(std::isfinite(sample));
}

// A law chosen between calls is in force from the first sample of the next call, not before:
// the stream matches a run that had the old law before and one that had the new law after.
TEST(ProcessingLoop, SettingsChangeTakesEffectAtTheNextCall) {
    const Buffer in = sine(2, 4096, 1.0, 250.0);
    auto stream = [&](int law_before, int law_after) {
        TarnPlugin plug;
        plug.params()->drive.set_plain(18.0f);
        plug.params()->env_on.set_plain(false); // the stage alone shapes the peaks
        plug.params()->law.set_plain(law_before);
        plug.activate(fs48, 2);
        Buffer buf = in;
        run(plug, buf, 512, 0, 2048);
        plug.params()->law.set_plain(law_after);
        run(plug, buf, 512, 2048);
        return buf;
    };
    const Buffer changed = stream(0, 2), tanh_only = stream(0, 0), firm_only = stream(2, 2);
    for (std::size_t c = 0; c < 2; ++c) {
        const std::vector<float> a(changed[c].begin(), changed[c].begin() + 2048);
        const std::vector<float> b(tanh_only[c].begin(), tanh_only[c].begin() + 2048);
        EXPECT_EQ(first_difference(a, b), -1);
        const std::vector<float> x(changed[c].begin() + 2048, changed[c].end());
        const std::vector<float> y(firm_only[c].begin() + 2048, firm_only[c].end());
        EXPECT_EQ(first_difference(x, y), -1);
        const std::vector<float> z(tanh_only[c].begin() + 2048, tanh_only[c].end());
        EXPECT_NE(first_difference(x, z), -1);
    }
}

// A new output volume glides with the 20 ms one-pole instead of jumping; so does the
// change that "Follow buffer" makes. Over seconds, until long after the glide has settled,
// every sample is the one-pole's own arithmetic, bit for bit.
TEST(ProcessingLoop, OutputGainGlidesWithA20msTimeConstant) {
    struct Case {
        std::function<void(TarnParams&)> change;
        double to_db;
    };
    const Case cases[] = {
        {[](TarnParams& p) { p.output.set_plain(-12.0f); }, -12.0},
        {[](TarnParams& p) { p.out_follow.set_plain(true); }, -1.0},
        {[](TarnParams& p) { p.output.set_plain(5.5f); }, 5.5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.to_db);
        TarnPlugin plug;
        set_neutral(*plug.params());
        plug.activate(fs48, 1);
        const float a = 0.125f;
        const std::size_t n = 96000;
        Buffer buf = constant(1, 960 + n, a);
        run(plug, buf, 480, 0, 960);
        k.change(*plug.params());
        run(plug, buf, 512, 960);
        const double g = from_db(k.to_db), pole = std::exp(-1.0 / 960.0);
        for (std::size_t m : {1u, 480u, 960u, 2400u}) {
            const double expect = g + (1.0 - g) * std::pow(pole, static_cast<double>(m));
            EXPECT_NEAR(buf[0][960 + m - 1] / a, expect, 1e-6) << m;
        }
        const double coef = 1.0 - std::exp(-1.0 / (0.02 * 48000.0));
        double gain = 1.0;
        for (std::size_t i = 0; i < n; ++i) {
            gain += (g - gain) * coef;
            ASSERT_TRUE(same_bits(buf[0][960 + i], static_cast<float>(gain * a))) << i;
        }
    }
}

TEST(ProcessingLoop, BeforeActivationTheBlockPassesUntouched) {
    TarnPlugin plug;
    plug.params()->drive.set_plain(24.0f);
    plug.params()->listen.set_plain(1);
    plug.params()->editor_window().open.store(true);
    EXPECT_FALSE(plug.is_active());
    const Buffer in = sine(2, 2048, 1.0, 440.0);
    Buffer buf = in;
    run(plug, buf, 333);
    for (std::size_t c = 0; c < 2; ++c)
        EXPECT_EQ(first_difference(buf[c], in[c]), -1);
    int records = 0;
    plug.meter_feed()->try_drain([&](const MeterRecord&) { ++records; });
    EXPECT_EQ(records, 0);
    plug.activate(fs48, 2);
    EXPECT_TRUE(plug.is_active());
}

} // namespace
} // namespace tarn
