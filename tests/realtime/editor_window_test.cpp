// Tarn's own editor in a private X server while the host processes audio:
// opening, drawing and closing windows on the main thread leaves the audio
// thread's process calls free of allocations, locks and output (CLAP and
// VST3); metering runs only while a window is open, and the history that the
// frames drain survives closing and reopening.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "audio_path_probe.h"
#include "clap/test_host.h"
#include "clap_gui_host.h"
#include "editor/editor_state.h"
#include "host_window.h"
#include "plugin/tarn_params.h"
#include "plugin/tarn_plugin.h"
#include "tarn_in_process.h"
#include "vst3/host.h"
#include "vst3_view_host.h"
#include "xvfb.h"

namespace tarn {
namespace {

constexpr uint32_t block_frames = 256;

// A stereo block well above the threshold, and the CLAP call around it, all
// built before anything is measured.
struct ClapAudio {
    explicit ClapAudio(uint32_t frames) : io(2, std::vector<float>(frames)) {
        for (uint32_t i = 0; i < frames; ++i)
            io[0][i] = io[1][i] = static_cast<float>(std::sin(0.03 * i));
        ptrs = {io[0].data(), io[1].data()};
        buffer = {ptrs.data(), nullptr, 2, 0, 0};
        process.steady_time = -1;
        process.frames_count = frames;
        process.audio_inputs = &buffer;
        process.audio_outputs = &buffer;
        process.audio_inputs_count = 1;
        process.audio_outputs_count = 1;
        process.in_events = in.get();
        process.out_events = out.get();
    }
    clap_test::Channels io;
    std::vector<float*> ptrs;
    clap_audio_buffer_t buffer{};
    clap_test::InputEvents in;
    clap_test::OutputEvents out;
    clap_process_t process{};
};

// Runs start() and then process() on a thread of its own, every process()
// measured, until stopped.
class AudioThread {
public:
    template <class Start, class Process>
    AudioThread(Start start, Process process)
        : thread_([this, start, process] {
              start();
              while (!stop_.load()) {
                  probe::begin();
                  process();
                  const probe::Counts c = probe::end();
                  const std::lock_guard lock(mutex_);  // outside the measured region
                  counts_ += c;
                  ++blocks_;
              }
          }) {}
    ~AudioThread() { stop(); }
    void stop() {
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
    }
    probe::Counts counts() {
        const std::lock_guard lock(mutex_);
        return counts_;
    }
    int blocks() {
        const std::lock_guard lock(mutex_);
        return blocks_;
    }

private:
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    probe::Counts counts_;
    int blocks_ = 0;
    std::thread thread_;
};

// Whether an editor can be offered is settled once per process, at the first
// instance: the server runs before any test makes one.
class XServer : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("TARN_UPDATE_CHECK", "off", 1);
        editor_test::xvfb_display();
    }
};
const auto* const x_server = ::testing::AddGlobalTestEnvironment(new XServer);

class EditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(editor_test::xvfb_display().empty()) << "Xvfb did not start";
        host_window = std::make_unique<editor_test::HostWindow>(0, 0, 1200, 800);
    }
    void TearDown() override { EXPECT_EQ(editor_test::HostWindow::errors(), 0); }

    // The main thread's part: windows opened, drawn for a few ticks and closed.
    template <class Open, class Tick, class Close>
    void windows_while_processing(AudioThread& audio, Open open, Tick tick, Close close) {
        for (int round = 0; round < 3; ++round) {
            open();
            EXPECT_TRUE(in_process::created.plugin->params()->editor_window().open.load());
            for (int i = 0; i < 5; ++i) {
                tick();
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
            }
            close();
        }
        const int blocks = audio.blocks();
        while (audio.blocks() < blocks + 10) std::this_thread::yield();
        audio.stop();
        EXPECT_GT(audio.blocks(), 10);
        const probe::Counts c = audio.counts();
        EXPECT_EQ(c.total(), 0u) << "heap " << c.heap << ", locks " << c.locks << ", io " << c.io;
    }

    // Pixels of the signal view on screen that are not its body: the guides
    // and the waiting text while it is empty, the audio's trace once it came.
    int signal_ink() const {
        int n = 0;
        for (int y = 150; y < 420; y += 6)
            for (int x = 30; x < 640; x += 6) n += host_window->pixel(host_window->child(), x, y) != 0x111111;
        return n;
    }

    // Tarn's VST3 view, attached in the host window through frame; null when
    // none was made.
    v3_plugin_view** attach_view(host::Instance& in, editor_test::HostFrame& frame) const {
        v3_plugin_view** view = in.e()->create_view(in.controller, "editor");
        if (view == nullptr) return nullptr;
        v3_cpp_obj(view)->set_frame(view, frame.ptr());
        EXPECT_EQ(v3_cpp_obj(view)->attached(view, reinterpret_cast<void*>(host_window->window()),
                                             V3_VIEW_PLATFORM_TYPE_X11),
                  V3_OK);
        return view;
    }

    std::unique_ptr<editor_test::HostWindow> host_window;
};

// The windows and the audio thread at once: the thread sanitizer's build
// runs these too.
using ConcurrencyEditorWindow = EditorWindow;

TEST_F(ConcurrencyEditorWindow, ClapProcessStaysRealTimeWhileWindowsOpenAndClose) {
    editor_test::ClapModule module(static_cast<const clap_plugin_entry_t*>(in_process::clap_entry()));
    editor_test::GuiHost h(module, "com.orvolabs.tarn");
    ASSERT_NE(h.gui(), nullptr);
    const clap_plugin_t* p = h.plugin();
    ASSERT_TRUE(p->activate(p, 48000.0, 1, block_frames));
    ClapAudio audio_block(block_frames);
    AudioThread audio([p] { p->start_processing(p); },
                      [&] {
                          p->process(p, &audio_block.process);
                          audio_block.out.events.clear();
                      });
    const clap_window_t parent = editor_test::x11_window(host_window->window());
    windows_while_processing(
        audio,
        [&] {
            ASSERT_TRUE(h.gui()->create(p, CLAP_WINDOW_API_X11, false));
            ASSERT_TRUE(h.gui()->set_parent(p, &parent));
        },
        [&] { h.tick(); }, [&] { h.gui()->destroy(p); });
    p->stop_processing(p);
    p->deactivate(p);
}

TEST_F(ConcurrencyEditorWindow, Vst3ProcessStaysRealTimeWhileViewsAttachAndGo) {
    auto factory = static_cast<host::Ptr<v3_plugin_factory>>(in_process::vst3_factory());
    host::HostApplication app;
    v3_tuid cid;
    std::memcpy(cid, "OrvoLabsTarnLim1", 16);
    auto in = host::Instance::create(factory, cid, app.ptr());
    ASSERT_TRUE(in.has_value());
    ASSERT_EQ(host::start(*in, 48000.0, block_frames), V3_OK);
    host::Block block(2, block_frames, true);
    block.fill(0.9f, 0.01);
    host::ParamChanges changes;
    v3_process_data data = block.data(changes.ptr());
    AudioThread audio([] {}, [&] { in->p()->process(in->processor, &data); });
    editor_test::HostFrame frame;
    v3_plugin_view** view = nullptr;
    windows_while_processing(
        audio,
        [&] {
            view = attach_view(*in, frame);
            ASSERT_NE(view, nullptr);
        },
        [&] { frame.tick(); }, [&] { host::unref(view); });
    host::stop(*in);
    in->release();
    host::unref(factory);
}

// One second of audio at 48 kHz is 250 blocks of 192 samples, a 4 ms meter
// record each.
TEST_F(EditorWindow, MeteringRunsOnlyWhileAWindowIsOpenAndTheHistoryOutlivesIt) {
    editor_test::ClapModule module(static_cast<const clap_plugin_entry_t*>(in_process::clap_entry()));
    editor_test::GuiHost h(module, "com.orvolabs.tarn");
    ASSERT_NE(h.gui(), nullptr);
    const clap_plugin_t* p = h.plugin();
    ASSERT_TRUE(p->activate(p, 48000.0, 1, 192));
    ASSERT_TRUE(p->start_processing(p));
    ClapAudio audio(192);
    // The block is processed in place: it is written afresh each time, as a
    // host's next block would be.
    const auto one_second = [&] {
        for (int n = 0; n < 250; ++n) {
            for (uint32_t i = 0; i < 192; ++i) audio.io[0][i] = audio.io[1][i] = static_cast<float>(std::sin(0.03 * i));
            p->process(p, &audio.process);
        }
    };

    const auto history = [] {
        editor::EditorState& state = *in_process::created.editor;
        const std::lock_guard lock(state.mutex);
        return state.analysis.size();
    };
    const auto& open_flag = in_process::created.plugin->params()->editor_window().open;
    const clap_window_t parent = editor_test::x11_window(host_window->window());
    const auto open = [&] {
        ASSERT_TRUE(h.gui()->create(p, CLAP_WINDOW_API_X11, false));
        ASSERT_TRUE(h.gui()->set_parent(p, &parent));
    };

    one_second();  // no window: nothing metered
    EXPECT_FALSE(open_flag.load());
    open();
    EXPECT_TRUE(open_flag.load());
    h.tick();
    EXPECT_EQ(history(), 0u);
    const int waiting = signal_ink();

    one_second();
    h.tick();
    EXPECT_EQ(history(), 250u);
    EXPECT_GT(signal_ink(), waiting + 100) << "the signal view did not move with the audio";

    h.gui()->destroy(p);
    EXPECT_FALSE(open_flag.load());
    one_second();
    open();
    h.tick();
    EXPECT_EQ(history(), 250u) << "kept across the windows, nothing metered in between";
    one_second();
    h.tick();
    EXPECT_EQ(history(), 500u);
    h.gui()->destroy(p);
    p->stop_processing(p);
    p->deactivate(p);
}

TEST_F(EditorWindow, Vst3ViewMovesWithTheHostsAudio) {
    auto factory = static_cast<host::Ptr<v3_plugin_factory>>(in_process::vst3_factory());
    host::HostApplication app;
    v3_tuid cid;
    std::memcpy(cid, "OrvoLabsTarnLim1", 16);
    auto in = host::Instance::create(factory, cid, app.ptr());
    ASSERT_TRUE(in.has_value());
    ASSERT_EQ(host::start(*in, 48000.0, 192), V3_OK);
    host::Block block(2, 192, true);
    host::ParamChanges changes;
    v3_process_data data = block.data(changes.ptr());
    editor_test::HostFrame frame;
    v3_plugin_view** view = attach_view(*in, frame);
    ASSERT_NE(view, nullptr);
    frame.tick();
    const int waiting = signal_ink();
    for (int n = 0; n < 250; ++n) {
        block.fill(0.9f, 0.01);  // in place: each block afresh, as a host's next one
        in->p()->process(in->processor, &data);
    }
    frame.tick();
    EXPECT_GT(signal_ink(), waiting + 100) << "the signal view did not move with the audio";
    host::unref(view);
    host::stop(*in);
    in->release();
    host::unref(factory);
}

}  // namespace
}  // namespace tarn
