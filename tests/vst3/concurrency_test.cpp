// Hosts save, load and set parameters on their main thread while the audio
// thread processes; under TSan this shows whether any of it races.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "vst3/tarn_fixture.h"

namespace tarn_vst3 {
namespace {

using ConcurrencyVst3 = TarnInstance;

// The state is saved once up front, so each round of the main loop reloads the same document over
// whatever the round before set.
TEST_F(ConcurrencyVst3, MainThreadStateAndParametersWhileProcessing) {
    host::MemoryStream saved;
    set("drive", 0.4);
    ASSERT_EQ(in.c()->get_state(in.component, saved.ptr()), V3_OK);
    ASSERT_EQ(host::start(in, 48000.0, 64), V3_OK);

    std::atomic<bool> done{false};
    std::thread audio([&] {
        host::Block block(2, 64, true);
        host::ParamChanges changes;
        changes.add(param_id("threshold"), 0, 0.5);
        // Runs until the main thread is done, but for at least 200 blocks. A failed ASSERT here
        // leaves just the lambda, and the test goes on to the join.
        for (int i = 0; !done.load() || i < 200; ++i) {
            block.fill(0.9f, 0.01);
            auto data = block.data(i % 2 ? changes.ptr() : nullptr);
            ASSERT_EQ(in.p()->process(in.processor, &data), V3_OK);
        }
    });
    for (int i = 0; i < 100; ++i) {
        // Loading moves the stream's position, so without this rewind the second round would start
        // past the document.
        saved.pos = 0;
        EXPECT_EQ(in.c()->set_state(in.component, saved.ptr()), V3_OK);
        set("drive", (i % 10) / 10.0);
        set("mode", i % 2);
        host::MemoryStream out;
        EXPECT_EQ(in.c()->get_state(in.component, out.ptr()), V3_OK);
        v3_str_128 text{};
        in.e()->get_parameter_string_for_value(in.controller, param_id("drive"), normalized("drive"), text);
    }
    done.store(true);
    // Joined before stop, so that the component is not deactivated in the middle of a process
    // call.
    audio.join();
    host::stop(in);
}

}  // namespace
}  // namespace tarn_vst3
