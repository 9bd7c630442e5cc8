// One editor frame (draw and render, finished) on Mesa's llvmpipe through
// EGL, at the default 1120 x 720 window, and the cost of opening a window's
// content (toolkit context, GL objects, font atlas). Wall time matters here:
// llvmpipe rasterises on its own threads.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <GL/gl.h>

#include "editor/editor_state.h"
#include "editor/tarn_editor.h"
#include "framework/editor/editor_content.h"
#include "framework/gesture.h"
#include "headless_gl.h"
#include "headless_host.h"
#include "plugin/tarn_plugin.h"
#include "shot.h"
#include "../tools/tarn-render/test_signal.h"

namespace {

using tarn::shot::NoFocus;
using tarn::shot::NoGestures;

struct Editor {
    explicit Editor(float scale)
        : gl(tarn::shot::HeadlessGl::create(static_cast<uint32_t>(1120 * scale), static_cast<uint32_t>(720 * scale),
                                            error)) {}
    std::string error;
    std::unique_ptr<tarn::shot::HeadlessGl> gl;
    tarn::TarnPlugin plugin;
    NoFocus focus;
    NoGestures gestures;
    std::unique_ptr<tarn::fw::EditorContent> content = tarn::editor::make_editor_content(
        std::make_shared<tarn::editor::EditorState>(plugin.params(), plugin.meter_feed()), &gestures);
};

void BM_EditorFrame(benchmark::State& state) {
    tarn::shot::keep_update_check_offline();
    const float scale = static_cast<float>(state.range(0));
    Editor editor(scale);
    if (!editor.gl || !editor.content->attach(editor.focus, scale)) {
        state.SkipWithError("no headless OpenGL");
        return;
    }
    for (auto _ : state) {
        editor.content->frame(editor.gl->width(), editor.gl->height());
        glFinish();
    }
    editor.content->detach();
}
BENCHMARK(BM_EditorFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Fills the history to its 1500 records (6 s) with the built-in signal run
// through the plug-in, as the views see it while music plays.
void fill_history(Editor& editor) {
    tarn::TarnPlugin& plugin = editor.plugin;
    plugin.params()->editor_window().open.store(true);
    const tarn::render::Audio audio = tarn::render::make_test_signal(48000.0, 7.0);
    plugin.activate(48000.0f, 2);
    constexpr std::size_t block = 512;
    std::vector<float> left(block), right(block);
    float* channels[2] = {left.data(), right.data()};
    for (std::size_t at = 0; at + block <= audio.frames(); at += block) {
        for (std::size_t i = 0; i < block; ++i) {
            left[i] = audio.samples[(at + i) * 2];
            right[i] = audio.samples[(at + i) * 2 + 1];
        }
        plugin.process(channels, 2, block);
        // Drained as a window would, before the ring fills.
        if ((at / block) % 8 == 0) editor.content->frame(editor.gl->width(), editor.gl->height());
    }
    glFinish();  // llvmpipe would otherwise still be drawing those frames in the first timed one
}

// The same frame with every view drawing a full history.
void BM_EditorFrameFullHistory(benchmark::State& state) {
    tarn::shot::keep_update_check_offline();
    const float scale = static_cast<float>(state.range(0));
    Editor editor(scale);
    if (!editor.gl || !editor.content->attach(editor.focus, scale)) {
        state.SkipWithError("no headless OpenGL");
        return;
    }
    fill_history(editor);
    for (auto _ : state) {
        editor.content->frame(editor.gl->width(), editor.gl->height());
        glFinish();
    }
    editor.content->detach();
}
BENCHMARK(BM_EditorFrameFullHistory)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditorAttach(benchmark::State& state) {
    tarn::shot::keep_update_check_offline();
    Editor editor(1.0f);
    if (!editor.gl) {
        state.SkipWithError("no headless OpenGL");
        return;
    }
    for (auto _ : state) {
        editor.content->attach(editor.focus, 1.0f);
        editor.content->frame(editor.gl->width(), editor.gl->height());
        glFinish();
        editor.content->detach();
    }
}
BENCHMARK(BM_EditorAttach)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
