// The audio path allocates nothing, takes no lock, waits for nothing and writes
// nothing: TarnPlugin::process, Limiter::update and Limiter::reset across every stage,
// detector, topology and law, under a stream of parameter changes, with the editor open
// and closed. The same through the protocol layers: protocol_path_test.cpp.

#include <gtest/gtest.h>

#include <linux/futex.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "audio_path_probe.h"
#include "combinations.h"
#include "dsp/limiter.h"
#include "plugin/tarn_params.h"
#include "plugin/tarn_plugin.h"

namespace tarn {
namespace {

// The probe itself must see what it is meant to catch, or a zero below proves
// nothing. Each call goes through a volatile pointer, or its result into one, so
// that no optimiser can remove it.
TEST(RealTime, ProbeSeesEveryForbiddenCall) {
    FILE* sink = std::fopen("/dev/null", "w");
    ASSERT_NE(sink, nullptr);
    const int fd = fileno(sink);
    const char* volatile empty = "";  // a format GCC cannot fold away
    std::mutex mutex;
    std::timed_mutex timed;
    std::shared_mutex shared;
    std::condition_variable condition;
    std::unique_lock<std::mutex> held(mutex);
    sem_t semaphore;
    sem_init(&semaphore, 0, 1);
    int futex_word = 0;

    using Seen = std::uint64_t probe::Counts::*;
    struct Case {
        const char* what;
        Seen kind;
        bool seen_here;
        std::function<void()> call;
    };
    const bool libc = probe::sees_libc_calls();
    const Case cases[] = {
        {"new and delete", &probe::Counts::heap, true,
         [] {
             int* volatile p = new int(3);
             delete p;
         }},
        {"malloc and free", &probe::Counts::heap, probe::sees_malloc(),
         [] {
             void* volatile p = std::malloc(16);
             std::free(p);
         }},
        {"mutex lock", &probe::Counts::locks, libc, [&] { std::lock_guard<std::timed_mutex> hold(timed); }},
        {"timed mutex try_lock_for", &probe::Counts::locks, libc,
         [&] {
             if (timed.try_lock_for(std::chrono::milliseconds(1))) timed.unlock();
         }},
        {"shared mutex try_lock_shared", &probe::Counts::locks, libc,
         [&] {
             if (shared.try_lock_shared()) shared.unlock_shared();
         }},
        {"shared mutex try_lock", &probe::Counts::locks, libc,
         [&] {
             if (shared.try_lock()) shared.unlock();
         }},
        {"condition wait_for", &probe::Counts::locks, libc,
         [&] { condition.wait_for(held, std::chrono::microseconds(1)); }},
        {"semaphore trywait", &probe::Counts::locks, libc,
         [&] {
             if (sem_trywait(&semaphore) == 0) sem_post(&semaphore);
         }},
        {"futex system call", &probe::Counts::locks, libc,
         [&] { syscall(SYS_futex, &futex_word, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0); }},
        {"fprintf to stderr", &probe::Counts::io, libc, [&] { std::fprintf(stderr, empty); }},
        {"fprintf, folded to fputs", &probe::Counts::io, libc, [&] { std::fprintf(sink, "x\n"); }},
        {"fwrite", &probe::Counts::io, libc, [&] { std::fwrite("x", 1, 1, sink); }},
        {"write", &probe::Counts::io, libc, [&] { (void)!::write(fd, "x", 1); }},
    };
    for (const Case& c : cases) {
        // Under TSan the calls are its own, and it misses some (clocklock).
        if (!c.seen_here) continue;
        probe::begin();
        c.call();
        const probe::Counts counts = probe::end();
        EXPECT_GE(counts.*c.kind, 1u) << c.what;
    }
    held.unlock();
    sem_destroy(&semaphore);
    std::fclose(sink);
    if (!libc) GTEST_SKIP() << "TSan intercepts the lock and output calls itself";
}

using probe::Combination;
using probe::every_combination;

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
        total += c;
        EXPECT_EQ(c.total(), 0u) << "mode " << k.mode << " detector " << k.detector
                                        << " topology " << k.topology << " law " << k.law;
    }
    plug.meter_feed()->try_drain([](const MeterRecord&) {});
    EXPECT_EQ(total.heap, 0u);
    EXPECT_EQ(total.locks, 0u);
    EXPECT_EQ(total.io, 0u);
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
        total += c;
    }
    EXPECT_EQ(total.heap, 0u);
    EXPECT_EQ(total.locks, 0u);
    EXPECT_EQ(total.io, 0u);
}

} // namespace
} // namespace tarn
