// The plug-in's three threads at once: the audio thread processing with the editor open,
// a host thread automating every parameter, and the editor draining the meter feed and
// opening and closing its window. Runs under ThreadSanitizer too.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "plugin_rig.h"

namespace tarn {
namespace {

using namespace tarn::test_rig;

TEST(ConcurrencyPlugin, AudioHostAndEditorThreadsTogether) {
    TarnPlugin plug;
    TarnParams& p = *plug.params();
    p.editor_window().open.store(true);
    plug.activate(fs48, 2);
    plug.reset();
    std::atomic<bool> stop{false};

    std::thread audio([&] {
        Buffer buf = sine(2, 512, 0.9, 440.0);
        const Buffer in = buf;
        while (!stop.load(std::memory_order_relaxed)) {
            buf = in;
            run(plug, buf, 128);
        }
    });
    std::thread host([&] {
        std::uint32_t state = 1;
        while (!stop.load(std::memory_order_relaxed)) {
            for (fw::Param* param : p.all()) {
                if (param->is_bypass()) continue;
                state = state * 1664525u + 1013904223u;
                param->set_normalized(static_cast<float>(state >> 8) / 16777216.0f);
            }
        }
    });

    std::size_t records = 0, bad = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    for (int frame = 0; std::chrono::steady_clock::now() < until; ++frame) {
        plug.meter_feed()->try_drain([&](const MeterRecord& r) {
            ++records;
            if (!(r.env_gain_min <= 1.0f) || !(r.output_gain > 0.0f)) ++bad;
        });
        if (frame % 50 == 0) p.editor_window().open.store(frame % 100 == 0);
        EXPECT_GT(plug.meter_feed()->sample_rate(), 0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop.store(true);
    audio.join();
    host.join();
    EXPECT_GT(records, 0u);
    EXPECT_EQ(bad, 0u);
}

} // namespace
} // namespace tarn
