// Tarn.vst3's binary, as the build makes it, with its own editor in a real X
// server: createView("editor"), the themed frame, frames on the run loop's
// timer, onSize and content scale, reattaching, and unloading. Then X input
// reaching its controls beyond a plain click and drag: the drag's range with
// and without Shift (an X modifier on the pointer events), a click on the
// option already selected, and a typed value whose field takes the keyboard
// focus from the host's window and gives it back once Enter applied it.

#include <X11/keysym.h>
#include <dlfcn.h>

#include <cstring>

#include "editor/main_geometry.h"
#include "editor/panel.h"
#include "editor/widgets/knob.h"
#include "plugin/tarn_params.h"
#include "tarn_window.h"
#include "vst3/host.h"
#include "vst3_view_host.h"

namespace editor_test {
namespace {

using tarn::editor::KNOB_WIDTH;
using tarn::editor::Rect;

const tarn::editor::MainGeometry layout = tarn::editor::main_geometry({0.0f, 0.0f, 1120.0f, 720.0f});

// The threshold knob: second in the Level panel's knob row (columns 8
// apart), its dial (52 tall) under the 16-point name, its read-out (18 tall)
// under the dial, each 6 points below the item above it.
PixelPoint threshold_dial() {
    const Rect content = tarn::editor::panel_content(layout.level_panel);
    return {static_cast<int>(content.left + KNOB_WIDTH + 8 + KNOB_WIDTH / 2), static_cast<int>(content.top + 16 + 6 + 26)};
}
PixelPoint threshold_readout() {
    const PixelPoint dial = threshold_dial();
    return {dial.x, dial.y + 26 + 6 + 9};
}
// The middle of the Listen bar's second option, "Removed".
PixelPoint listen_removed() {
    const Rect bar = layout.listen_bar;
    return {static_cast<int>(bar.left + 0.75f * bar.width()), static_cast<int>((bar.top + bar.bottom) / 2)};
}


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
        const PixelPoint at = mark_spot(width, height, scale);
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

// The view attached in the host window, with a component handler that
// records the edits; input through XTest.
class TarnVst3Input : public TarnVst3Test {
protected:
    void SetUp() override {
        TarnVst3Test::SetUp();
        if (HasFatalFailure()) return;
        instance.e()->set_component_handler(instance.controller, handler.ptr());
        view = create_view();
        ASSERT_NE(view, nullptr);
        v(view)->set_frame(view, frame.ptr());
        ASSERT_EQ(v(view)->attached(view, parent(), V3_VIEW_PLATFORM_TYPE_X11), V3_OK);
        child = host_window->child();
    }
    void TearDown() override {
        if (view != nullptr) host::unref(view);
        TarnVst3Test::TearDown();
    }
    // A few turns of the host's loop, so the editor sees each input step in
    // frames of its own.
    void turn() {
        for (int i = 0; i < 3; ++i) frame.tick();
    }
    // A drag of `pixels` down (up when negative) in five steps.
    void drag(PixelPoint from, int pixels) {
        host_window->move(child, from.x, from.y);
        turn();
        host_window->button(true);
        turn();
        for (int step = 1; step <= 5; ++step) {
            host_window->move(child, from.x, from.y + pixels * step / 5);
            turn();
        }
        host_window->button(false);
        turn();
    }
    void click(PixelPoint at) {
        host_window->move(child, at.x, at.y);
        turn();
        host_window->button(true);
        turn();
        host_window->button(false);
        turn();
    }
    // The component handler's calls on id since the last look: 'b' begin,
    // 'p' perform, 'e' end; and the last value performed.
    std::string calls_on(uint32_t id, double* last = nullptr) {
        std::string kinds;
        for (const host::ComponentHandler::Call& c : handler.calls) {
            if (c.id != id || c.kind == 'r') continue;
            kinds += c.kind;
            if (c.kind == 'p' && last != nullptr) *last = c.value;
        }
        handler.calls.clear();
        return kinds;
    }
    double normalized(uint32_t id) { return instance.e()->get_parameter_normalised(instance.controller, id); }

    const tarn::TarnParams params;  // ids as the plug-in has them
    host::ComponentHandler handler;
    HostFrame frame;
    v3_plugin_view** view = nullptr;
    Window child = 0;
};

TEST_F(TarnVst3Input, DragRangeFollowsShiftAndTheSelectedOptionSendsNothing) {
    const uint32_t threshold = params.threshold.hash_id();
    // 50 points down: a quarter of the range, or 50/1250 with Shift. Down,
    // because the default lies less than a quarter below the top; each drag
    // from its own point, so the second press is no double click.
    struct { bool shift; int from_dy; double range_points; } drags[] = {{false, -20, 200.0}, {true, 0, 1250.0}};
    for (const auto& d : drags) {
        const double before = normalized(threshold);
        if (d.shift) host_window->key(XK_Shift_L, true);
        drag({threshold_dial().x, threshold_dial().y + d.from_dy}, 50);
        if (d.shift) host_window->key(XK_Shift_L, false);
        double last = 0.0;
        const std::string kinds = calls_on(threshold, &last);
        ASSERT_GE(kinds.size(), 3u) << kinds;
        EXPECT_EQ(kinds.find_first_not_of('p', 1), kinds.size() - 1) << "one begin, one end: " << kinds;
        EXPECT_NEAR(before - last, 50.0 / d.range_points, 1e-5) << (d.shift ? "with" : "without") << " Shift";
        EXPECT_DOUBLE_EQ(normalized(threshold), last);
    }

    const uint32_t listen = params.listen.hash_id();
    click(listen_removed());
    EXPECT_EQ(calls_on(listen), "bpe");
    EXPECT_EQ(normalized(listen), 1.0);
    click(listen_removed());
    EXPECT_EQ(calls_on(listen), "") << "Removed was already selected";
}

// At content scale 2 a click lands on the control under it: pixels become
// the same logical points.
TEST_F(TarnVst3Input, ClickAtScaleTwoReachesTheSameOption) {
    auto** scale = host::query<v3_plugin_view_content_scale>(view, v3_plugin_view_content_scale_iid);
    ASSERT_NE(scale, nullptr);
    ASSERT_EQ(v3_cpp_obj(scale)->set_content_scale_factor(scale, 2.0f), V3_TRUE);
    host::unref(scale);
    const PixelPoint removed = listen_removed();
    click({2 * removed.x, 2 * removed.y});
    EXPECT_EQ(calls_on(params.listen.hash_id()), "bpe");
    EXPECT_EQ(normalized(params.listen.hash_id()), 1.0);
}

TEST_F(TarnVst3Input, TypedValueTakesTheKeyboardAndGivesItBackOnce) {
    XSetInputFocus(host_window->display(), host_window->window(), RevertToParent, CurrentTime);
    XSync(host_window->display(), False);
    click(threshold_readout());
    EXPECT_EQ(host_window->focus(), child) << "the open field holds the keyboard";
    for (const KeySym k : {XK_minus, XK_3, XK_Return}) {
        host_window->key(k, true);
        host_window->key(k, false);
        turn();
    }
    EXPECT_EQ(host_window->focus(), host_window->window()) << "given back after Enter";
    const uint32_t threshold = params.threshold.hash_id();
    double last = 0.0;
    EXPECT_EQ(calls_on(threshold, &last), "bpe");
    EXPECT_DOUBLE_EQ(instance.e()->normalised_parameter_to_plain(instance.controller, threshold, last), -3.0);
    EXPECT_DOUBLE_EQ(normalized(threshold), last);
    // Later frames leave the focus where the host puts it.
    XSetInputFocus(host_window->display(), PointerRoot, RevertToParent, CurrentTime);
    XSync(host_window->display(), False);
    turn();
    EXPECT_EQ(host_window->focus(), static_cast<Window>(PointerRoot));
}

}  // namespace
}  // namespace editor_test
