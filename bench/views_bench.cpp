// One editor frame with every view drawing from a full history: 6 s of the
// render tool's built-in signal (1500 meter records) go through the plug-in
// with the window flagged open before the frames are timed. On Mesa's
// llvmpipe through EGL at 1120 x 720 points; wall time, as llvmpipe
// rasterises on its own threads.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <memory>
#include <vector>

#include "../tools/tarn-render/test_signal.h"
#include "editor/editor_state.h"
#include "editor/tarn_editor.h"
#include "framework/gesture.h"
#include "framework/params/param.h"
#include "headless_gl.h"
#include "headless_host.h"
#include "plugin/tarn_params.h"
#include "plugin/tarn_plugin.h"
#include "shot.h"

namespace {

using tarn::shot::NoFocus;
using tarn::shot::NoGestures;

// Fills the history the way a host would: 512-frame blocks, drained as a
// 60 Hz editor would.
void run_signal(tarn::TarnPlugin& plugin, tarn::editor::EditorState& state) {
    const auto audio = tarn::render::make_test_signal(48000.0, 6.5);
    constexpr std::size_t block = 512;
    plugin.activate(48000.0f, 2);
    std::vector<float> left(block), right(block);
    float* channels[2] = {left.data(), right.data()};
    for (std::size_t at = 0; at + block <= audio.frames(); at += block) {
        for (std::size_t i = 0; i < block; ++i) {
            left[i] = audio.samples[(at + i) * audio.channels];
            right[i] = audio.samples[(at + i) * audio.channels + (audio.channels > 1 ? 1 : 0)];
        }
        plugin.process(channels, 2, block);
        state.analysis.drain();
    }
}

// Arg 0: scale; arg 1: 0 defaults, 1 per-band detector with asymmetry,
// 2 the residual stage in cascade.
void BM_EditorFrameFullHistory(benchmark::State& bench) {
    tarn::shot::keep_update_check_offline();
    const auto scale = static_cast<float>(bench.range(0));
    tarn::TarnPlugin plugin;
    tarn::TarnParams& params = *plugin.params();
    const auto set = [&](const char* id, const char* text) {
        tarn::fw::Param* p = params.find_by_id(id);
        if (const auto v = p->parse(text)) p->set_normalized(*v);
    };
    if (bench.range(1) == 1) {
        set("detector", "Per band");
        set("asymmetry", "60");
    } else if (bench.range(1) == 2) {
        set("mode", "Residual");
        set("topology", "Cascade");
    }
    params.editor_window().open.store(true);
    auto state = std::make_shared<tarn::editor::EditorState>(plugin.params(), plugin.meter_feed());
    run_signal(plugin, *state);
    bench.counters["records"] = static_cast<double>(state->analysis.size());

    std::string error;
    auto gl = tarn::shot::HeadlessGl::create(static_cast<uint32_t>(1120 * scale),
                                             static_cast<uint32_t>(720 * scale), error);
    NoFocus focus;
    NoGestures gestures;
    auto content = tarn::editor::make_editor_content(state, &gestures);
    if (!gl || !content->attach(focus, scale)) {
        bench.SkipWithError("no headless OpenGL");
        return;
    }
    for (auto _ : bench) {
        content->frame(gl->width(), gl->height());
        glFinish();
    }
    content->detach();
    params.editor_window().open.store(false);
}
BENCHMARK(BM_EditorFrameFullHistory)
    ->ArgsProduct({{1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
