// Tarn.vst3's binary, as the build makes it, with its own editor in a real X
// server: createView("editor"), the themed frame, frames on the run loop's
// timer, onSize and content scale, reattaching, and unloading.

#include <dlfcn.h>

#include <cstring>

#include "tarn_window.h"
#include "vst3/host.h"
#include "vst3_view_host.h"

namespace editor_test {
namespace {

class TarnVst3Test : public TarnWindowTest {
protected:
    void SetUp() override {
        TarnWindowTest::SetUp();
        if (HasFatalFailure()) return;
        module = std::make_unique<host::Module>(TARN_VST3_MODULE);
        ASSERT_TRUE(module->loaded()) << module->error();
        factory = module->factory();
        v3_tuid cid;
        std::memcpy(cid, "OrvoLabsTarnLim1", 16);
        auto made = host::Instance::create(factory, cid, app.ptr());
        ASSERT_TRUE(made.has_value());
        instance = *made;
    }
    void TearDown() override {
        close();
        TarnWindowTest::TearDown();
    }
    void close() {
        if (instance.component != nullptr) instance.release();
        instance = {};
        if (factory != nullptr) host::unref(factory);
        factory = nullptr;
        module.reset();
    }
    v3_plugin_view** create_view() { return instance.e()->create_view(instance.controller, "editor"); }
    static v3_plugin_view* v(v3_plugin_view** view) { return v3_cpp_obj(view); }
    void* parent() const { return reinterpret_cast<void*>(host_window->window()); }
    // Turns the host's loop until the editor painted over the mark, or 20 turns passed.
    bool frame_on_tick(HostFrame& frame, int width, int height, int scale) {
        const Window child = host_window->child();
        const MarkSpot at = mark_spot(width, height, scale);
        mark(*host_window, child, at);
        for (int i = 0; i < 20; ++i) {
            frame.tick();
            if (mark_gone(*host_window, child, at)) return true;
        }
        return false;
    }

    std::unique_ptr<host::Module> module;
    v3_plugin_factory** factory = nullptr;
    host::HostApplication app;
    host::Instance instance;
};

TEST_F(TarnVst3Test, ViewDrawsTheThemedFrameFollowsOnSizeAndTheContentScale) {
    v3_plugin_view** view = create_view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(v(view)->is_platform_type_supported(view, V3_VIEW_PLATFORM_TYPE_X11), V3_TRUE);
    v3_view_rect r{};
    ASSERT_EQ(v(view)->get_size(view, &r), V3_OK);
    EXPECT_EQ(r.right - r.left, 1120);
    EXPECT_EQ(r.bottom - r.top, 720);
    v3_view_rect small{0, 0, 10, 10};
    EXPECT_EQ(v(view)->check_size_constraint(view, &small), V3_TRUE);
    EXPECT_EQ(small.right - small.left, static_cast<int32_t>(tarn_minimum_size().width));
    EXPECT_EQ(small.bottom - small.top, static_cast<int32_t>(tarn_minimum_size().height));

    HostFrame frame;
    ASSERT_EQ(v(view)->set_frame(view, frame.ptr()), V3_OK);
    ASSERT_EQ(v(view)->attached(view, parent(), V3_VIEW_PLATFORM_TYPE_X11), V3_OK);
    EXPECT_EQ(frame.timers.size(), 1u);
    EXPECT_EQ(frame.handlers.size(), 1u);
    expect_frame(*host_window, host_window->child(), 1120, 720, 1);
    EXPECT_TRUE(frame_on_tick(frame, 1120, 720, 1));

    v3_view_rect wide{0, 0, 1400, 800};
    ASSERT_EQ(v(view)->on_size(view, &wide), V3_OK);
    expect_frame(*host_window, host_window->child(), 1400, 800, 1);
    v3_view_rect normal{0, 0, 1120, 720};
    ASSERT_EQ(v(view)->on_size(view, &normal), V3_OK);

    auto** scale = host::query<v3_plugin_view_content_scale>(view, v3_plugin_view_content_scale_iid);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(v3_cpp_obj(scale)->set_content_scale_factor(scale, 2.0f), V3_TRUE);
    ASSERT_FALSE(frame.resizes.empty()) << "no resizeView for the new scale";
    EXPECT_EQ(frame.resizes.back().right - frame.resizes.back().left, 2240);
    EXPECT_EQ(frame.resizes.back().bottom - frame.resizes.back().top, 1440);
    expect_frame(*host_window, host_window->child(), 1120, 720, 2);
    EXPECT_TRUE(frame_on_tick(frame, 1120, 720, 2));
    host::unref(scale);

    ASSERT_EQ(v(view)->removed(view), V3_OK);
    EXPECT_EQ(host_window->child(), 0u);
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_TRUE(frame.handlers.empty());
    EXPECT_EQ(host::unref(view), 0u);
    EXPECT_EQ(frame.refs, 1) << "the view let go of the frame";
}

// Twenty attachments of one view and twenty views (the sanitizer build's
// leak checker sees what any left), then the library unloads.
TEST_F(TarnVst3Test, ReattachesTwentyTimesAndUnloadsLeavingNothingBehind) {
    const int fds = entries("/proc/self/fd"), threads = entries("/proc/self/task");
    HostFrame frame;
    v3_plugin_view** view = create_view();
    ASSERT_NE(view, nullptr);
    v(view)->set_frame(view, frame.ptr());
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(v(view)->attached(view, parent(), V3_VIEW_PLATFORM_TYPE_X11), V3_OK);
        frame.tick();
        if (round == 19) expect_frame(*host_window, host_window->child(), 1120, 720, 1);
        ASSERT_EQ(v(view)->removed(view), V3_OK);
    }
    EXPECT_EQ(host::unref(view), 0u);
    for (int round = 0; round < 20; ++round) {
        view = create_view();
        ASSERT_NE(view, nullptr);
        v(view)->set_frame(view, frame.ptr());
        ASSERT_EQ(v(view)->attached(view, parent(), V3_VIEW_PLATFORM_TYPE_X11), V3_OK);
        frame.tick();
        EXPECT_EQ(host::unref(view), 0u) << "the last release removes an attached view";
    }
    EXPECT_TRUE(frame.timers.empty());
    close();
    EXPECT_EQ(dlopen(TARN_VST3_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "Tarn.so stayed loaded";
    EXPECT_EQ(entries("/proc/self/fd"), fds) << "a connection left open";
    EXPECT_EQ(entries("/proc/self/task"), threads) << "a thread left running";
}

}  // namespace
}  // namespace editor_test
