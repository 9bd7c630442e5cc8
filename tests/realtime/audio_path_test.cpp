// The audio path allocates nothing and takes no lock: TarnPlugin::process, Limiter::update
// and Limiter::reset across every stage, detector, topology and law, under a stream of
// parameter changes, with the editor open and closed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "audio_path_probe.h"
#include "dsp/limiter.h"
#include "plugin/tarn_params.h"
#include "plugin/tarn_plugin.h"

namespace tarn {
namespace {

// The probe itself must see what it is meant to catch, or a zero below proves nothing.
TEST(RealTime, ProbeSeesAllocationsAndLocks) {
    std::mutex m;
    probe::begin();
    delete new int(3);
    void* p = std::malloc(16);
    std::free(p);
    { const std::lock_guard<std::mutex> hold(m); }
    const probe::Counts c = probe::end();
    EXPECT_GE(c.heap, probe::sees_malloc() ? 4u : 2u);
    if (!probe::sees_locks()) GTEST_SKIP() << "TSan intercepts the pthread lock calls itself";
    EXPECT_EQ(c.locks, 1u);
}

struct Combination {
    int mode, detector, topology, law;
    bool env_on;
    float asymmetry;
};

std::vector<Combination> every_combination() {
    std::vector<Combination> all;
    for (int mode : {0, 1})
        for (int detector : {0, 1})
            for (int topology : {0, 1, 2})
                for (int law : {0, 1, 2, 3})
                    for (bool env_on : {true, false})
                        for (float asymmetry : {0.0f, 100.0f})
                            all.push_back({mode, detector, topology, law, env_on, asymmetry});
    return all;
}

TEST(RealTime, ProcessingAllocatesNothingAndTakesNoLock) {
    TarnPlugin plug;
    TarnParams& p = *plug.params();
    plug.activate(48000.0f, 2);
    std::vector<float> left(256), right(256);
    float* channels[] = {left.data(), right.data()};
    probe::Counts total;
    int step = 0;
    for (const Combination& k : every_combination()) {
        ++step;
        // Host-side changes between blocks (not measured): a new stage configuration plus
        // the parameters the loop itself reads.
        p.mode.set_plain(k.mode);
        p.detector.set_plain(k.detector);
        p.topology.set_plain(k.topology);
        p.law.set_plain(k.law);
        p.env_on.set_plain(k.env_on);
        p.asymmetry.set_plain(k.asymmetry);
        p.threshold.set_normalized(static_cast<float>(step % 17) / 16.0f);
        p.cutoff1.set_normalized(static_cast<float>(step % 5) / 4.0f);
        p.drive.set_normalized(static_cast<float>(step % 7) / 6.0f);
        p.output.set_normalized(static_cast<float>(step % 3) / 2.0f);
        p.out_follow.set_plain(step % 4 == 0);
        p.listen.set_plain(step % 3 == 0 ? 1 : 0);
        p.bypass.set_plain(step % 11 == 0);
        p.editor_window().open.store(step % 2 == 0);
        for (std::size_t i = 0; i < left.size(); ++i) {
            left[i] = static_cast<float>(std::sin(0.05 * static_cast<double>(i + 256 * step)));
            right[i] = i % 64 < 32 ? 1.0f : -1.0f;
        }

        probe::begin();
        plug.process(channels, 2, 256);
        if (step % 5 == 0) plug.reset();
        plug.process(channels, 2, 100);
        plug.process(channels, 1, 156);
        const probe::Counts c = probe::end();
        total.heap += c.heap;
        total.locks += c.locks;
        EXPECT_EQ(c.heap + c.locks, 0u) << "mode " << k.mode << " detector " << k.detector
                                        << " topology " << k.topology << " law " << k.law;
    }
    plug.meter_feed()->try_drain([](const MeterRecord&) {});
    EXPECT_EQ(total.heap, 0u);
    EXPECT_EQ(total.locks, 0u);
}

TEST(RealTime, EngineUpdateAndResetAllocateNothing) {
    dsp::LimiterSettings s;
    dsp::Limiter engine(2, s, 44100.0);
    probe::Counts total;
    int step = 0;
    for (const Combination& k : every_combination()) {
        ++step;
        s.residual = k.mode == 1;
        s.per_band = k.detector == 1;
        s.topology = static_cast<dsp::ResidualTopology>(k.topology);
        s.law = static_cast<dsp::SaturatorLaw>(k.law);
        s.envelope_on = k.env_on;
        s.asymmetry = k.asymmetry / 100.0;
        s.cutoff1 = 20.0 + 400.0 * (step % 11);
        s.cutoff2 = 40.0 + 1200.0 * (step % 7);
        s.threshold = 0.1 + 0.05 * (step % 13);
        s.hold = 0.001 * (step % 9);

        probe::begin();
        engine.update(s);
        double frame[2] = {0.9, -0.7};
        engine.process_frame(frame);
        if (step % 3 == 0) engine.reset();
        const probe::Counts c = probe::end();
        total.heap += c.heap;
        total.locks += c.locks;
    }
    EXPECT_EQ(total.heap, 0u);
    EXPECT_EQ(total.locks, 0u);
}

} // namespace
} // namespace tarn
