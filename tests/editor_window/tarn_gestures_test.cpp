// Tarn's own editor in a real X server, through both protocols: XTest clicks
// and drags on its controls reach the host as gestures (begin, values, end),
// in order and once each, and the host reads back the value the editor set.

#include <gtest/gtest.h>

#include <clap/events.h>
#include <clap/ext/params.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "clap_gui_host.h"
#include "framework/params/param.h"
#include "host_window.h"
#include "vst3/host.h"
#include "vst3_view_host.h"
#include "xvfb.h"

namespace editor_test {
namespace {

using tarn::fw::param_hash;

// Points of the default 1120 x 720 layout: the Listen bar's "Removed"
// segment, and the centre of the threshold knob's dial.
constexpr int removed_x = 1056, removed_y = 34;
constexpr int threshold_x = 147, threshold_y = 522;

// One host event or edit: 'b' begin, 'v' value, 'e' end.
struct Edit {
    char kind;
    uint32_t id;
    double value = 0.0;
};

std::string kinds_of(const std::vector<Edit>& edits, uint32_t id) {
    std::string s;
    for (const Edit& e : edits)
        if (e.id == id) s += e.kind;
    return s;
}

class TarnEditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TARN_UPDATE_CHECK", "off", 1);  // opening the editor asks no server
        ASSERT_FALSE(xvfb_display().empty()) << "Xvfb did not start";
        host_window = std::make_unique<HostWindow>(0, 0, 1200, 800);
        ASSERT_NE(host_window->display(), nullptr);
    }
    void TearDown() override { EXPECT_EQ(HostWindow::errors(), 0) << "an X error reached the host"; }

    // The gestures of a click on "Removed" and of a drag of the threshold
    // knob 60 points up, each step followed by `turns` of the host's loop.
    template <typename Turn>
    void click_and_drag(Window child, Turn turn) {
        turn();
        host_window->click(child, removed_x, removed_y);
        turn();
        host_window->move(child, threshold_x, threshold_y);
        turn();
        host_window->button(true);
        turn();
        for (int dy = 10; dy <= 60; dy += 10) {
            host_window->move(child, threshold_x, threshold_y - dy);
            turn();
        }
        host_window->button(false);
        turn();
    }

    std::unique_ptr<HostWindow> host_window;
};

// Collects what the plug-in pushes into a host's output list.
struct OutputList {
    clap_output_events_t list{this, &OutputList::push};
    std::vector<Edit> edits;
    static bool push(const clap_output_events_t* l, const clap_event_header_t* h) {
        auto* self = static_cast<OutputList*>(l->ctx);
        if (h->type == CLAP_EVENT_PARAM_VALUE) {
            const auto* v = reinterpret_cast<const clap_event_param_value_t*>(h);
            self->edits.push_back({'v', v->param_id, v->value});
        } else if (h->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || h->type == CLAP_EVENT_PARAM_GESTURE_END) {
            const auto* g = reinterpret_cast<const clap_event_param_gesture_t*>(h);
            self->edits.push_back({h->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? 'b' : 'e', g->param_id});
        }
        return true;
    }
};

uint32_t no_events(const clap_input_events_t*) { return 0; }
const clap_event_header_t* no_event(const clap_input_events_t*, uint32_t) { return nullptr; }

TEST_F(TarnEditorWindow, ClapGesturesReachTheHostInOrder) {
    ClapModule module(TARN_MODULE);
    ASSERT_TRUE(module.loaded());
    GuiHost h(module, "com.orvolabs.tarn");
    ASSERT_NE(h.gui(), nullptr);
    ASSERT_TRUE(h.gui()->create(h.plugin(), CLAP_WINDOW_API_X11, false));
    uint32_t w = 0, ht = 0;
    ASSERT_TRUE(h.gui()->get_size(h.plugin(), &w, &ht));
    EXPECT_EQ(w, 1120u);
    const clap_window_t parent = x11_window(host_window->window());
    ASSERT_TRUE(h.gui()->set_parent(h.plugin(), &parent));
    ASSERT_TRUE(h.gui()->show(h.plugin()));
    const Window child = host_window->child();
    ASSERT_NE(child, 0u);

    const auto* params = static_cast<const clap_plugin_params_t*>(h.plugin()->get_extension(h.plugin(), CLAP_EXT_PARAMS));
    ASSERT_NE(params, nullptr);
    OutputList out;
    const clap_input_events_t in{nullptr, &no_events, &no_event};
    // The host is idle: it flushes after every turn of its loop.
    click_and_drag(child, [&] {
        for (int i = 0; i < 3; ++i) {
            h.tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        params->flush(h.plugin(), &in, &out.list);
    });

    const uint32_t listen = param_hash("listen"), threshold = param_hash("threshold");
    EXPECT_EQ(kinds_of(out.edits, listen), "bve");
    const std::string drag = kinds_of(out.edits, threshold);
    ASSERT_GE(drag.size(), 3u);
    EXPECT_EQ(drag.front(), 'b');
    EXPECT_EQ(drag.back(), 'e');
    EXPECT_EQ(drag.find_first_not_of('v', 1), drag.size() - 1) << drag;
    double value = 0.0;
    ASSERT_TRUE(params->get_value(h.plugin(), listen, &value));
    EXPECT_EQ(value, 1.0);
    double last = 0.0;
    for (const Edit& e : out.edits)
        if (e.id == threshold && e.kind == 'v') last = e.value;
    ASSERT_TRUE(params->get_value(h.plugin(), threshold, &value));
    EXPECT_EQ(value, last);
    EXPECT_GT(value, -1.5) << "dragged up from the default";
    h.tick();
    EXPECT_EQ(host_window->pixel(child, 1030, 26), 0xeaeaeau) << "the editor shows Removed selected";
    h.gui()->destroy(h.plugin());
}

TEST_F(TarnEditorWindow, Vst3EditsReachTheComponentHandlerInOrder) {
    host::Module vst3(TARN_MODULE);
    ASSERT_TRUE(vst3.loaded()) << vst3.error();
    auto** factory = vst3.factory();
    host::HostApplication app;
    v3_tuid cid;
    std::memcpy(cid, "OrvoLabsTarnLim1", 16);
    auto made = host::Instance::create(factory, cid, app.ptr());
    ASSERT_TRUE(made.has_value());
    host::Instance instance = *made;
    host::ComponentHandler handler;
    ASSERT_EQ(instance.e()->set_component_handler(instance.controller, handler.ptr()), V3_OK);
    v3_plugin_view** view = instance.e()->create_view(instance.controller, "editor");
    ASSERT_NE(view, nullptr);
    HostFrame frame;
    ASSERT_EQ(v3_cpp_obj(view)->set_frame(view, frame.ptr()), V3_OK);
    ASSERT_EQ(v3_cpp_obj(view)->attached(view, reinterpret_cast<void*>(host_window->window()),
                                         V3_VIEW_PLATFORM_TYPE_X11),
              V3_OK);
    const Window child = host_window->child();
    ASSERT_NE(child, 0u);
    click_and_drag(child, [&] {
        for (int i = 0; i < 3; ++i) {
            frame.tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    std::vector<Edit> edits;
    for (const auto& c : handler.calls)
        if (c.kind != 'r') edits.push_back({c.kind == 'p' ? 'v' : c.kind, c.id, c.value});
    const uint32_t listen = param_hash("listen"), threshold = param_hash("threshold");
    EXPECT_EQ(kinds_of(edits, listen), "bve");
    const std::string drag = kinds_of(edits, threshold);
    ASSERT_GE(drag.size(), 3u);
    EXPECT_EQ(drag.front(), 'b');
    EXPECT_EQ(drag.back(), 'e');
    EXPECT_EQ(drag.find_first_not_of('v', 1), drag.size() - 1) << drag;
    EXPECT_EQ(instance.e()->get_parameter_normalised(instance.controller, listen), 1.0);
    double last = 0.0;
    for (const Edit& e : edits)
        if (e.id == threshold && e.kind == 'v') last = e.value;
    EXPECT_EQ(instance.e()->get_parameter_normalised(instance.controller, threshold), last);

    ASSERT_EQ(v3_cpp_obj(view)->removed(view), V3_OK);
    host::unref(view);
    instance.release();
    host::unref(factory);
}

}  // namespace
}  // namespace editor_test
