// The analysis state on a real processor's feed: the records and the rate it publishes,
// and a history that outlives a closed window.

#include <gtest/gtest.h>

#include <atomic>

#include "editor/state/analysis_state.h"
#include "plugin/plugin_rig.h"

namespace tarn::editor {
namespace {

using namespace tarn::test_rig;

TEST(AnalysisState, FollowsTheProcessorAndKeepsItsHistoryWhileClosed) {
    TarnPlugin plug;
    AnalysisState state(plug.params(), plug.meter_feed());
    std::atomic<bool>& open = plug.params()->editor_window().open;
    plug.activate(44100.0f, 2);
    // One second of a sine of amplitude a (processed in place, so made afresh each time).
    const auto second = [&](double a) {
        Buffer b = sine(2, 44100, a, 1000.0, 44100.0);
        run(plug, b);
    };

    open.store(true);
    second(0.25);
    EXPECT_EQ(state.drain(), 44100.0f);
    EXPECT_EQ(state.size(), 250u); // one record per 176 samples
    EXPECT_NEAR(state.latest()->input_max, 0.25f, 1e-3f);

    open.store(false); // closed: nothing arrives, the history stays
    second(0.5);
    state.drain();
    EXPECT_EQ(state.size(), 250u);
    EXPECT_NEAR(state.latest()->input_max, 0.25f, 1e-3f);

    open.store(true);
    second(0.5);
    state.drain();
    EXPECT_EQ(state.size(), 501u); // the window in progress at the close carried over
    EXPECT_NEAR(state.latest()->input_max, 0.5f, 1e-3f);
    EXPECT_NEAR(state.tail(501)[249].input_max, 0.25f, 1e-3f); // the last of the quiet second
}

} // namespace
} // namespace tarn::editor
