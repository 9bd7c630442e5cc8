// X input reaching Tarn's own controls through the VST3 view, beyond a plain
// click and drag: the drag's range with and without Shift (an X modifier on
// the pointer events), a click on the option already selected, and a typed
// value whose field takes the keyboard focus from the host's window and
// gives it back once Enter applied it.

#include <X11/keysym.h>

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
MarkSpot threshold_dial() {
    const Rect content = tarn::editor::panel_content(layout.level_panel);
    return {static_cast<int>(content.left + KNOB_WIDTH + 8 + KNOB_WIDTH / 2), static_cast<int>(content.top + 16 + 6 + 26)};
}
MarkSpot threshold_readout() {
    const MarkSpot dial = threshold_dial();
    return {dial.x, dial.y + 26 + 6 + 9};
}
// The middle of the Listen bar's second option, "Removed".
MarkSpot listen_removed() {
    const Rect bar = layout.listen_bar;
    return {static_cast<int>(bar.left + 0.75f * bar.width()), static_cast<int>((bar.top + bar.bottom) / 2)};
}

class TarnVst3Input : public TarnWindowTest {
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
        instance.e()->set_component_handler(instance.controller, handler.ptr());
        view = instance.e()->create_view(instance.controller, "editor");
        ASSERT_NE(view, nullptr);
        v3_cpp_obj(view)->set_frame(view, frame.ptr());
        ASSERT_EQ(v3_cpp_obj(view)->attached(view, reinterpret_cast<void*>(host_window->window()),
                                             V3_VIEW_PLATFORM_TYPE_X11),
                  V3_OK);
        child = host_window->child();
    }
    void TearDown() override {
        if (view != nullptr) host::unref(view);
        if (instance.component != nullptr) instance.release();
        if (factory != nullptr) host::unref(factory);
        module.reset();
        TarnWindowTest::TearDown();
    }
    // A few turns of the host's loop, so the editor sees each input step in
    // frames of its own.
    void turn() {
        for (int i = 0; i < 3; ++i) frame.tick();
    }
    // A drag of `pixels` down (up when negative) in five steps.
    void drag(MarkSpot from, int pixels) {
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
    void click(MarkSpot at) {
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
    std::unique_ptr<host::Module> module;
    v3_plugin_factory** factory = nullptr;
    host::HostApplication app;
    host::Instance instance;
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
