// Several threads write the same parameters at the same moment, round after round: the
// host's main thread (VST3 setParamNormalized), the audio thread (the block's parameter
// events, then the block) and, for three writers, the editor (gestures). Once they stop
// and one more block has run, every view of each parameter must tell the same value:
// plain, normalized, text, and what the engine runs.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "plugin_rig.h"

namespace tarn {
namespace {

using namespace tarn::test_rig;

#if defined(__SANITIZE_THREAD__)
constexpr int rounds = 20000; // TSan runs every access through its checks
#else
constexpr int rounds = 100000;
#endif

// What a writer sets in each round: drive in dB (smoothed), a choice and a switch.
struct Write {
    float drive;
    float law;
    float out_follow;
};

void write(TarnParams& p, const Write& w) {
    p.drive.set_normalized(w.drive);
    p.law.set_normalized(w.law);
    p.out_follow.set_normalized(w.out_follow);
}

// Counts the views that disagree after the writers stopped.
int disagreements(const TarnParams& p) {
    int bad = 0;
    const fw::FloatParam& d = p.drive;
    bad += d.plain_of(d.normalized()) != d.unmodulated();
    bad += d.value_text(true) != d.text(d.normalized(), true);
    bad += d.smoother().target() != d.value(); // the ramp the engine follows
    for (const fw::Param* c : {static_cast<const fw::Param*>(&p.law),
                               static_cast<const fw::Param*>(&p.out_follow)})
        bad += c->value_text(false) != c->text(c->normalized(), false);
    bad += p.law.plain_of(p.law.normalized()) != static_cast<float>(p.law.unmodulated());
    bad += p.out_follow.unmodulated() != (p.out_follow.normalized() > 0.5f);
    return bad;
}

void race(std::size_t writer_count) {
    TarnPlugin plug;
    TarnParams& p = *plug.params();
    plug.activate(fs48, 2);
    plug.reset();
    const Write writes[] = {{0.25f, 0.0f, 0.0f}, {0.75f, 1.0f, 1.0f}, {0.5f, 0.34f, 1.0f}};

    std::atomic<int> go{0};   // round number the writers may start
    std::atomic<int> done{0}; // writes finished by the other threads, over all rounds
    std::vector<std::thread> others;
    for (std::size_t k = 1; k < writer_count; ++k) {
        others.emplace_back([&, k] {
            for (int r = 1; r <= rounds; ++r) {
                while (go.load(std::memory_order_acquire) < r) std::this_thread::yield();
                write(p, writes[k]);
                done.fetch_add(1, std::memory_order_release);
            }
        });
    }

    Buffer block = constant(2, 16, 0.001f);
    int bad_rounds = 0;
    const int others_per_round = static_cast<int>(writer_count) - 1;
    for (int r = 1; r <= rounds; ++r) {
        go.store(r, std::memory_order_release);
        write(p, writes[0]); // the audio thread applies its block's events...
        run(plug, block, 16); // ...and processes the block
        while (done.load(std::memory_order_acquire) < r * others_per_round)
            std::this_thread::yield();
        run(plug, block, 16); // the first block after the writers stopped
        bad_rounds += disagreements(p) > 0;
    }
    for (std::thread& t : others) t.join();
    EXPECT_EQ(bad_rounds, 0) << writer_count << " writers, " << rounds << " rounds";
    Buffer ramp = constant(2, 1024, 0.001f); // longer than the 20 ms glide
    run(plug, ramp, 64);
    EXPECT_EQ(p.drive.smoother().current(), p.drive.value()) << "the drive the engine runs";
}

TEST(ConcurrencyParamWriters, TwoWritersLeaveOneValueInEveryView) { race(2); }

TEST(ConcurrencyParamWriters, ThreeWritersLeaveOneValueInEveryView) { race(3); }

// A state loaded on the main thread while a block runs: the next block jumps to the
// loaded value, with no ramp left over from before.
TEST(ConcurrencyParamWriters, StateLoadDuringABlockJumpsAtTheNextOne) {
    TarnPlugin plug;
    TarnParams& p = *plug.params();
    plug.activate(fs48, 2);
    plug.reset();
    std::atomic<int> go{0}, done{0};
    std::thread main_thread([&] {
        for (int r = 1; r <= rounds; ++r) {
            while (go.load(std::memory_order_acquire) < r) std::this_thread::yield();
            p.drive.set_plain(static_cast<float>(r % 24)); // what a state load does
            p.request_smoother_jumps();
            done.store(r, std::memory_order_release);
        }
    });
    Buffer block = constant(2, 16, 0.001f);
    int stranded = 0;
    for (int r = 1; r <= rounds; ++r) {
        go.store(r, std::memory_order_release);
        p.drive.set_normalized(r % 2 ? 0.1f : 0.9f); // automation in the same block
        run(plug, block, 16);
        while (done.load(std::memory_order_acquire) < r) std::this_thread::yield();
        run(plug, block, 16);
        const fw::LinearSmoother& s = p.drive.smoother();
        stranded += s.steps_left() != 0 || s.current() != p.drive.value();
    }
    main_thread.join();
    EXPECT_EQ(stranded, 0);
}

} // namespace
} // namespace tarn
