// Editor gestures made on one thread while another processes blocks: every
// event reaches the host once, in order, with no lock on the audio thread.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "clap/fake_plugin.h"
#include "clap/test_host.h"

namespace {

using namespace clap_test;

TEST(ConcurrencyClapGestures, EveryGestureArrivesOnceAndInOrder) {
    auto library = Library::in_process(reinterpret_cast<const clap_plugin_entry_t*>(&fake::entry()));
    ASSERT_NE(library, nullptr);
    Host host;
    Instance plugin(*library, host, "test.fake");
    ASSERT_TRUE(plugin.valid());
    tarn::fw::GestureSink& sink = *fake::seen.sink;
    tarn::fw::Param& gain = fake::seen.params->gain;
    ASSERT_TRUE(plugin.activate(48000.0));
    ASSERT_TRUE(plugin.start());

    constexpr int gestures = 3000;
    std::atomic<bool> editing{true};
    std::atomic<int> blocks{0};
    std::thread editor([&] {
        for (int i = 0; i < gestures; ++i) {
            sink.begin_gesture(gain);
            sink.perform(gain, static_cast<float>(i % 2));
            sink.end_gesture(gain);
            // Stay well inside the queue's 1024 records: after 100 gestures
            // wait until a block that started after them has drained them.
            if (i % 100 == 99) {
                const int seen = blocks.load();
                while (blocks.load() < seen + 2) std::this_thread::yield();
            }
        }
        editing = false;
    });

    std::vector<AnyEvent> received;
    Channels io(2, std::vector<float>(32));
    auto one_block = [&] {
        OutputEvents out;
        ASSERT_EQ(plugin.process(io, nullptr, &out), CLAP_PROCESS_CONTINUE);
        received.insert(received.end(), out.events.begin(), out.events.end());
        ++blocks;
    };
    while (editing) one_block();
    editor.join();
    one_block();

    ASSERT_EQ(received.size(), size_t{3 * gestures});
    for (size_t i = 0; i < received.size(); ++i) {
        const AnyEvent& e = received[i];
        const uint16_t expected[] = {CLAP_EVENT_PARAM_GESTURE_BEGIN, CLAP_EVENT_PARAM_VALUE,
                                     CLAP_EVENT_PARAM_GESTURE_END};
        ASSERT_EQ(e.header.type, expected[i % 3]) << "event " << i;
        ASSERT_EQ(e.header.space_id, CLAP_CORE_EVENT_SPACE_ID);
        if (e.header.type == CLAP_EVENT_PARAM_VALUE) {
            ASSERT_EQ(e.value.value, static_cast<double>((i / 3) % 2)) << "event " << i;
        }
    }
}

}  // namespace
