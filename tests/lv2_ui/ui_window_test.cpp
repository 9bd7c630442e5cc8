// The LV2 UI layer in a real X server, with the fake plug-in of this binary:
// embedding in ui:parent, frames from idle calls, a drag as one gesture,
// instance access or a parameter copy, and the two ways of resizing.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <X11/Xutil.h>

#include "drag.h"
#include "fake_plugin.h"
#include "framework/lv2/entry.h"
#include "framework/lv2/ui_entry.h"
#include "host_window.h"
#include "ui_host.h"
#include "xvfb.h"

namespace lv2_ui_test {
namespace {

using editor_test::HostWindow;
using Kind = PortCall::Kind;

class Lv2UiWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(editor_test::xvfb_display().empty()) << "Xvfb did not start";
        host_window = std::make_unique<HostWindow>();
        const LV2_Descriptor* d = tarn::fw::lv2::descriptor(0);
        ASSERT_NE(d, nullptr);
        static const LV2_Feature* const none[] = {nullptr};
        plugin = d->instantiate(d, 48000.0, "", none);
        ASSERT_NE(plugin, nullptr);
        ASSERT_EQ(instances().size(), 1u);
        dsp = instances()[0];
        ui = tarn::fw::lv2::ui_descriptor(0);
        ASSERT_NE(ui, nullptr);
    }
    void TearDown() override {
        if (plugin != nullptr) tarn::fw::lv2::descriptor(0)->cleanup(plugin);
        EXPECT_TRUE(instances().empty()) << "a plug-in object left behind";
        EXPECT_EQ(HostWindow::errors(), 0) << "an X error reached the host";
    }
    Offer embedded(void* instance) const { return {.parent = host_window->window(), .instance = instance}; }

    std::unique_ptr<HostWindow> host_window;
    LV2_Handle plugin = nullptr;
    FakeInstance* dsp = nullptr;
    const LV2UI_Descriptor* ui = nullptr;
};

TEST_F(Lv2UiWindow, DescriptorNamesTheUiAndOffersIdleAndResize) {
    EXPECT_STREQ(ui->URI, ui_uri);
    EXPECT_EQ(tarn::fw::lv2::ui_descriptor(1), nullptr);
    EXPECT_NE(ui->extension_data(LV2_UI__idleInterface), nullptr);
    EXPECT_NE(ui->extension_data(LV2_UI__resize), nullptr);
    EXPECT_EQ(ui->extension_data(LV2_UI__showInterface), nullptr);
    EXPECT_EQ(ui->extension_data(nullptr), nullptr);
}

TEST_F(Lv2UiWindow, WithInstanceAccessTheEditorRunsOnThePluginAndADragIsOneGesture) {
    {
        UiHost host(ui, plugin_uri, embedded(plugin));
        ASSERT_TRUE(host.valid());
        EXPECT_EQ(instances().size(), 1u) << "no parameter copy when the instance is shared";
        EXPECT_TRUE(dsp->window_.open.load()) << "the processor meters while the window exists";
        EXPECT_NE(dsp->sink_, nullptr);
        const Window child = host_window->child();
        ASSERT_NE(child, 0u);
        EXPECT_EQ(host.widget(), child);
        EXPECT_EQ(host.sizes, (std::vector<UiHost::Size>{{300, 200}}));
        const auto g = host_window->geometry(child);
        EXPECT_EQ(g.width, 300u);
        EXPECT_EQ(g.height, 200u);

        // Frames come from idle calls only.
        host.idle_for(60);
        const int frames = dsp->frames;
        EXPECT_GE(frames, 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        EXPECT_EQ(dsp->frames, frames);
        host.idle_for(60);
        EXPECT_GT(dsp->frames, frames);

        drag(host_window->display(), child, {{30, 100}, {150, 100}, {270, 100}}, [&] { host.idle_for(20); });
        host.idle_for(100);
        ASSERT_EQ(dsp->presses, 1);
        ASSERT_GE(host.calls.size(), 3u);
        EXPECT_EQ(host.calls.front(), (PortCall{Kind::grab, 0, 0.0f}));
        EXPECT_EQ(host.calls.back(), (PortCall{Kind::release, 0, 0.0f}));
        for (std::size_t i = 1; i + 1 < host.calls.size(); ++i) {
            EXPECT_EQ(host.calls[i].kind, Kind::write);
            EXPECT_EQ(host.calls[i].port, 0u);
            EXPECT_EQ(host.calls[i].format, 0u);
        }
        const float last = host.calls[host.calls.size() - 2].value;
        EXPECT_NEAR(last, gain_min + (gain_max - gain_min) * 0.9f, 0.2f);
        EXPECT_EQ(dsp->params_.gain.value(), last) << "the shared parameter holds what was written";

        // The instance's run() applies the host's port values; the UI leaves them to it.
        host.port_event(0, -6.0f);
        EXPECT_EQ(dsp->params_.gain.value(), last);

        // A second UI on the same instance gets a copy: one window owns the open flag.
        {
            UiHost second(ui, plugin_uri, embedded(plugin));
            ASSERT_TRUE(second.valid());
            EXPECT_EQ(instances().size(), 2u);
        }
        EXPECT_TRUE(dsp->window_.open.load());
    }
    EXPECT_FALSE(dsp->window_.open.load());
    EXPECT_EQ(dsp->sink_, nullptr);
    EXPECT_EQ(host_window->child(), 0u);
}

TEST_F(Lv2UiWindow, WithoutInstanceAccessTheUiKeepsACopyThatFollowsPortEvents) {
    UiHost host(ui, plugin_uri, {.parent = host_window->window(), .touch = false});
    ASSERT_TRUE(host.valid());
    ASSERT_EQ(instances().size(), 2u);
    FakeInstance& copy = *instances()[1];
    EXPECT_FALSE(dsp->window_.open.load()) << "nothing to meter for";
    EXPECT_TRUE(copy.window_.open.load());

    host.port_event(0, 12.0f);
    host.port_event(1, 2.0f);
    host.port_event(2, 0.0f);  // enabled off: bypassed
    EXPECT_EQ(copy.params_.gain.value(), 12.0f);
    EXPECT_EQ(copy.params_.shape.index(), 2);
    EXPECT_TRUE(copy.params_.bypass.value());
    EXPECT_EQ(dsp->params_.gain.value(), 0.0f);

    // What a host must not send changes nothing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    host.port_event(0, nan);
    host.port_event(99, 1.0f);
    const double wide = 3.0;
    const float value = 3.0f;
    ui->port_event(nullptr, 0, sizeof value, 0, &value);
    host.port_event_raw(0, sizeof wide, 0, &wide);
    host.port_event_raw(0, sizeof value, 1, &value);  // an atom format
    host.port_event_raw(0, sizeof value, 0, nullptr);
    EXPECT_EQ(copy.params_.gain.value(), 12.0f);

    host.idle_for(40);
    drag(host_window->display(), host_window->child(), {{150, 50}, {0, 50}}, [&] { host.idle_for(20); });
    host.idle_for(100);
    ASSERT_FALSE(host.calls.empty());
    EXPECT_TRUE(std::all_of(host.calls.begin(), host.calls.end(),
                            [](const PortCall& c) { return c.kind == Kind::write && c.port == 0; }))
        << "without ui:touch only the values";
    EXPECT_EQ(host.calls.back().value, gain_min);
    EXPECT_EQ(copy.params_.gain.value(), gain_min);
}

TEST_F(Lv2UiWindow, InstanceAccessToAnythingButALiveInstanceOfOursIsIgnored) {
    int not_an_instance = 0;
    LV2_Handle gone = nullptr;
    {
        const LV2_Descriptor* d = tarn::fw::lv2::descriptor(0);
        static const LV2_Feature* const none[] = {nullptr};
        gone = d->instantiate(d, 48000.0, "", none);
        d->cleanup(gone);
    }
    for (void* bogus : {static_cast<void*>(&not_an_instance), static_cast<void*>(gone)}) {
        UiHost host(ui, plugin_uri, embedded(bogus));
        ASSERT_TRUE(host.valid());
        EXPECT_EQ(instances().size(), 2u) << "a parameter copy of its own";
        host.idle_for(20);
    }
    EXPECT_FALSE(dsp->window_.open.load());
}

TEST_F(Lv2UiWindow, SizesFollowTheScaleAndTheHostWithinTheMinimum) {
    UiHost host(ui, plugin_uri, {.parent = host_window->window(), .instance = plugin, .scale = 2.0f});
    ASSERT_TRUE(host.valid());
    const Window child = host_window->child();
    EXPECT_EQ(host.sizes, (std::vector<UiHost::Size>{{600, 400}}));

    EXPECT_EQ(host.resize(500, 460), 0);
    auto g = host_window->geometry(child);
    EXPECT_EQ(g.width, 500u);
    EXPECT_EQ(g.height, 460u);
    EXPECT_EQ(host.sizes.size(), 1u) << "a size the editor can take is not echoed";

    EXPECT_EQ(host.resize(100, 100), 0);
    g = host_window->geometry(child);
    EXPECT_EQ(g.width, 400u);
    EXPECT_EQ(g.height, 300u);
    EXPECT_EQ(host.sizes.back(), (UiHost::Size{400, 300})) << "raised to the minimum, and the host told";

    // Two sizes in a row: the window's report of the first one is out of date.
    ASSERT_EQ(host.resize(700, 500), 0);
    ASSERT_EQ(host.resize(640, 480), 0);
    host.idle_for(60);
    g = host_window->geometry(child);
    EXPECT_EQ(g.width, 640u);
    EXPECT_EQ(g.height, 480u);
    EXPECT_EQ(host.sizes.back(), (UiHost::Size{400, 300}));
    ASSERT_EQ(host.resize(400, 300), 0);

    EXPECT_NE(host.resize(0, 300), 0);
    EXPECT_NE(host.resize(-5, -5), 0);
    EXPECT_EQ(host_window->geometry(child).width, 400u);
}

// As embedding toolkits do: the host sizes our window itself, within the
// hints the window carries.
TEST_F(Lv2UiWindow, AWindowTheHostSizesDirectlyIsFollowedWithinTheMinimum) {
    UiHost host(ui, plugin_uri, embedded(plugin));
    ASSERT_TRUE(host.valid());
    Display* d = host_window->display();
    const Window child = host_window->child();
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(d, child, &hints, &supplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width, 200);
    EXPECT_EQ(hints.min_height, 150);
    EXPECT_EQ(hints.base_width, 300);

    XResizeWindow(d, child, 420, 260);
    XSync(d, False);
    host.idle_for(60);
    EXPECT_EQ(dsp->frame_width, 420u);
    EXPECT_EQ(dsp->frame_height, 260u);
    EXPECT_EQ(dsp->window_.width, 420.0);
    EXPECT_EQ(host.sizes.back(), (UiHost::Size{420, 260}));

    XResizeWindow(d, child, 120, 90);
    XSync(d, False);
    host.idle_for(60);
    const auto g = host_window->geometry(child);
    EXPECT_EQ(g.width, 200u);
    EXPECT_EQ(g.height, 150u);
    EXPECT_EQ(dsp->frame_width, 200u);
    EXPECT_EQ(host.sizes.back(), (UiHost::Size{200, 150}));
}

TEST_F(Lv2UiWindow, AHostWindowDestroyedBeforeCleanupEndsNothingBadly) {
    UiHost host(ui, plugin_uri, embedded(plugin));
    ASSERT_TRUE(host.valid());
    host.idle_for(40);
    const int frames = dsp->frames;
    host_window->destroy();
    host.idle_for(60);
    EXPECT_EQ(dsp->frames, frames) << "no frame into a window that is gone";
    EXPECT_EQ(host.resize(400, 300), 0);
    host.cleanup();
    EXPECT_FALSE(dsp->window_.open.load());
}

TEST_F(Lv2UiWindow, RefusedWithoutAUsableParentOrForAnotherPlugin) {
    testing::internal::CaptureStderr();
    UiHost no_parent(ui, plugin_uri, {.instance = plugin});
    UiHost other(ui, "urn:test:other", embedded(plugin));
    UiHost no_uri(ui, nullptr, embedded(plugin));
    UiHost no_window(ui, plugin_uri, {.parent = 0x3fffff0, .instance = plugin});
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(no_parent.valid());
    EXPECT_FALSE(other.valid());
    EXPECT_FALSE(no_uri.valid());
    EXPECT_FALSE(no_window.valid()) << "a parent that is no window";
    EXPECT_NE(log.find("no parent window"), std::string::npos) << log;
    EXPECT_NE(log.find("another plug-in"), std::string::npos) << log;
    EXPECT_EQ(instances().size(), 1u);
    EXPECT_FALSE(dsp->window_.open.load());
    EXPECT_EQ(dsp->sink_, nullptr);
    EXPECT_EQ(host_window->child(), 0u);
}

}  // namespace
}  // namespace lv2_ui_test
