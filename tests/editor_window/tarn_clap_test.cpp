// Tarn.clap, as the build makes it, with its own editor in a real X server:
// the themed frame on screen, frames on the host's timer, host and scale
// resizes, two instances, reopening, and unloading after closing.

#include <dlfcn.h>

#include "clap_gui_host.h"
#include "tarn_window.h"

namespace editor_test {
namespace {

constexpr const char* tarn_id = "com.orvolabs.tarn";

class TarnClapTest : public TarnWindowTest {
protected:
    void SetUp() override {
        TarnWindowTest::SetUp();
        if (HasFatalFailure()) return;
        module = std::make_unique<ClapModule>(TARN_CLAP_MODULE);
        ASSERT_TRUE(module->loaded());
    }
    // Creates the gui at scale and embeds it in parent, as hosts do; the
    // size it reported first.
    static std::pair<uint32_t, uint32_t> open(GuiHost& h, Window parent, double scale = 1.0) {
        std::pair<uint32_t, uint32_t> size{0, 0};
        EXPECT_NE(h.gui(), nullptr) << "no clap.gui offered";
        if (h.gui() == nullptr) return size;
        EXPECT_TRUE(h.gui()->is_api_supported(h.plugin(), CLAP_WINDOW_API_X11, false));
        EXPECT_TRUE(h.gui()->create(h.plugin(), CLAP_WINDOW_API_X11, false));
        EXPECT_TRUE(h.gui()->set_scale(h.plugin(), scale));
        EXPECT_TRUE(h.gui()->get_size(h.plugin(), &size.first, &size.second));
        const clap_window_t window = x11_window(parent);
        EXPECT_TRUE(h.gui()->set_parent(h.plugin(), &window));
        EXPECT_TRUE(h.gui()->show(h.plugin()));
        return size;
    }
    // Ticks until the editor painted over the mark, or a second has passed.
    bool frame_on_tick(GuiHost& h, const HostWindow& host, int width, int height, int scale) {
        const Window child = host.child();
        const PixelPoint at = mark_spot(width, height, scale);
        mark(host, child, at);
        for (int i = 0; i < 20; ++i) {
            h.tick();
            if (mark_gone(host, child, at)) return true;
        }
        return false;
    }

    std::unique_ptr<ClapModule> module;
};

TEST_F(TarnClapTest, OpensWithTheThemedFrameAndDrawsOnEveryTick) {
    GuiHost h(*module, tarn_id);
    ASSERT_NE(h.plugin(), nullptr);
    EXPECT_EQ(open(h, host_window->window()), std::make_pair(1120u, 720u));
    EXPECT_EQ(h.timers.size(), 1u);
    EXPECT_EQ(h.fds.size(), 1u);
    // Drawn at once, before the first tick.
    expect_frame(*host_window, host_window->child(), 1120, 720, 1);
    for (int round = 0; round < 3; ++round)
        EXPECT_TRUE(frame_on_tick(h, *host_window, 1120, 720, 1)) << "no frame on tick " << round;
    h.gui()->destroy(h.plugin());
    EXPECT_EQ(host_window->child(), 0u);
    EXPECT_TRUE(h.timers.empty());
    EXPECT_TRUE(h.fds.empty());
}

TEST_F(TarnClapTest, HostResizesAndScaleChangesRedrawTheLayout) {
    GuiHost h(*module, tarn_id);
    open(h, host_window->window());
    const clap_plugin_t* p = h.plugin();
    // The smallest size the layout fits, and a larger one kept as asked.
    const LogicalSize min = tarn_minimum_size();
    struct { uint32_t w, h, want_w, want_h; } adjust[] = {{10, 10, min.width, min.height},
                                                          {1400, 800, 1400, 800}};
    for (const auto& a : adjust) {
        uint32_t w = a.w, ht = a.h;
        ASSERT_TRUE(h.gui()->adjust_size(p, &w, &ht));
        EXPECT_EQ(std::make_pair(w, ht), std::make_pair(a.want_w, a.want_h)) << a.w << " x " << a.h;
    }

    // Each host size is drawn at once, and again on every tick.
    for (const LogicalSize size : {LogicalSize{1400, 800}, min, LogicalSize{1120, 720}}) {
        ASSERT_TRUE(h.gui()->set_size(p, size.width, size.height));
        const int w = static_cast<int>(size.width), ht = static_cast<int>(size.height);
        expect_frame(*host_window, host_window->child(), w, ht, 1);
        EXPECT_TRUE(frame_on_tick(h, *host_window, w, ht, 1)) << w << " x " << ht;
    }
    EXPECT_TRUE(h.resize_requests.empty()) << "sizes at or above the minimum are the host's";

    // Scale 2: the host is asked for the doubled size, and the picture is
    // the same layout with every point two pixels wide.
    ASSERT_TRUE(h.gui()->set_scale(p, 2.0));
    ASSERT_FALSE(h.resize_requests.empty());
    EXPECT_EQ(h.resize_requests.back(), std::make_pair(2240u, 1440u));
    uint32_t w = 0, ht = 0;
    ASSERT_TRUE(h.gui()->get_size(p, &w, &ht));
    EXPECT_EQ(std::make_pair(w, ht), std::make_pair(2240u, 1440u));
    expect_frame(*host_window, host_window->child(), 1120, 720, 2);
    EXPECT_TRUE(frame_on_tick(h, *host_window, 1120, 720, 2));
    h.gui()->destroy(p);
}

// Two instances of Tarn.clap, and one of the same binary loaded a second
// time from the VST3 bundle's path (its own copy of every static object):
// each draws its own window, and each goes on alone when another closes.
TEST_F(TarnClapTest, TwoInstancesAndASecondCopyOfTheLibraryDrawAtOnce) {
    ClapModule copy(TARN_VST3_MODULE);
    ASSERT_TRUE(copy.loaded());
    HostWindow second(0, 760, 1200, 760), third(1240, 0, 1200, 760);
    GuiHost a(*module, tarn_id), b(*module, tarn_id), c(copy, tarn_id);
    const std::pair<GuiHost*, HostWindow*> editors[] = {{&a, host_window.get()}, {&b, &second}, {&c, &third}};
    for (const auto& [h, w] : editors) open(*h, w->window());
    for (const auto& [h, w] : editors) h->tick();
    for (const auto& [h, w] : editors) expect_frame(*w, w->child(), 1120, 720, 1);
    a.gui()->destroy(a.plugin());
    EXPECT_TRUE(frame_on_tick(b, second, 1120, 720, 1));
    EXPECT_TRUE(frame_on_tick(c, third, 1120, 720, 1));
    c.gui()->destroy(c.plugin());
    EXPECT_TRUE(frame_on_tick(b, second, 1120, 720, 1));
    b.gui()->destroy(b.plugin());
}

// The host's window destroyed under an open editor (taking ours with it):
// ticks, a scale change and a resize touch nothing that is gone, closing
// frees the toolkit without a window, and the next window draws.
TEST_F(TarnClapTest, SurvivesTheHostWindowGoingFirst) {
    GuiHost h(*module, tarn_id);
    {
        HostWindow doomed(0, 0, 1200, 760);
        open(h, doomed.window());
        h.tick();
        doomed.destroy();
        h.tick();
        ASSERT_TRUE(h.gui()->set_scale(h.plugin(), 2.0));
        ASSERT_TRUE(h.gui()->set_size(h.plugin(), 2600, 1600));
        h.tick();
        h.gui()->destroy(h.plugin());
    }
    // The instance keeps the last logical size (2600 x 1600 pixels at 2).
    open(h, host_window->window());
    expect_frame(*host_window, host_window->child(), 1300, 800, 1);
    h.gui()->destroy(h.plugin());
}

// Twenty windows one after the other in one instance (the leak checker of
// the sanitizer build sees what any of them left), then the library unloads.
TEST_F(TarnClapTest, ReopensTwentyTimesAndUnloadsLeavingNothingBehind) {
    const int threads = entries("/proc/self/task");
    {
        GuiHost h(*module, tarn_id);
        const int fds = entries("/proc/self/fd");
        for (int round = 0; round < 20; ++round) {
            open(h, host_window->window());
            h.tick();
            if (round == 19) expect_frame(*host_window, host_window->child(), 1120, 720, 1);
            h.gui()->destroy(h.plugin());
        }
        EXPECT_EQ(entries("/proc/self/fd"), fds) << "a connection left open";
        // A host that destroys the plug-in with its window still open.
        open(h, host_window->window());
    }
    EXPECT_EQ(host_window->child(), 0u);
    module->close();
    EXPECT_EQ(dlopen(TARN_CLAP_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "Tarn.clap stayed loaded";
    EXPECT_EQ(entries("/proc/self/task"), threads) << "a thread left running";
}

}  // namespace
}  // namespace editor_test
