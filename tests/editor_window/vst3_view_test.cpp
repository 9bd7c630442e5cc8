// The editor through a VST3 IPlugView in a real X server: the view's life in
// a host frame with a run loop, content scale, size constraints, forwarded
// keys, and a frame without a run loop.

#include "editor_fixture.h"

#include <X11/keysym.h>

#include <cstring>

#include "vst3/host.h"
#include "vst3_view_host.h"

namespace editor_test {
namespace {

using Kind = tarn::fw::EditorEvent::Kind;

class Vst3ViewTest : public EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        if (HasFatalFailure()) return;
        vst3 = std::make_unique<host::Module>(FAKE_EDITOR_MODULE);
        ASSERT_TRUE(vst3->loaded()) << vst3->error();
        factory = vst3->factory();
        v3_tuid cid;
        std::memcpy(cid, "TestsFakeEditor1", 16);
        auto made = host::Instance::create(factory, cid, app.ptr());
        ASSERT_TRUE(made.has_value());
        instance = *made;
    }
    void TearDown() override {
        if (instance.component != nullptr) instance.release();
        if (factory != nullptr) host::unref(factory);
        vst3.reset();
        EditorWindowTest::TearDown();
    }
    v3_plugin_view** create_view(const char* name) { return instance.e()->create_view(instance.controller, name); }
    static v3_plugin_view* v(v3_plugin_view** view) { return v3_cpp_obj(view); }
    void* parent() const { return reinterpret_cast<void*>(host_window->window()); }

    std::unique_ptr<host::Module> vst3;
    v3_plugin_factory** factory = nullptr;
    host::HostApplication app;
    host::Instance instance;
};

TEST_F(Vst3ViewTest, ViewAttachesDrawsOnTheRunLoopScalesAndIsRemoved) {
    EXPECT_EQ(create_view("other"), nullptr);
    v3_plugin_view** view = create_view("editor");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(v(view)->is_platform_type_supported(view, V3_VIEW_PLATFORM_TYPE_X11), V3_TRUE);
    EXPECT_EQ(v(view)->is_platform_type_supported(view, V3_VIEW_PLATFORM_TYPE_HWND), V3_FALSE);
    EXPECT_EQ(v(view)->can_resize(view), V3_TRUE);

    auto** scale = host::query<v3_plugin_view_content_scale>(view, v3_plugin_view_content_scale_iid);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(v3_cpp_obj(scale)->set_content_scale_factor(scale, 2.0f), V3_TRUE);
    v3_view_rect r{};
    ASSERT_EQ(v(view)->get_size(view, &r), V3_OK);
    EXPECT_EQ(r.right - r.left, 600);
    EXPECT_EQ(r.bottom - r.top, 400);

    HostFrame frame;
    ASSERT_EQ(v(view)->set_frame(view, frame.ptr()), V3_OK);
    ASSERT_EQ(v(view)->attached(view, parent(), V3_VIEW_PLATFORM_TYPE_X11), V3_OK);
    EXPECT_TRUE(record(0).window->open.load());
    EXPECT_EQ(frame.timers.size(), 1u);
    EXPECT_EQ(frame.handlers.size(), 1u);
    EXPECT_TRUE(frame.resizes.empty());
    EXPECT_GE(record(0).frames, 1) << "a frame right after attaching";
    const int frames = record(0).frames;
    frame.tick();
    EXPECT_GT(record(0).frames, frames);
    const Window child = host_window->child();
    EXPECT_EQ(host_window->geometry(child).width, 600u);
    EXPECT_EQ(host_window->pixel(child, 599, 399), 0xc03020u);

    // A scale change asks the frame for the new size and redraws at once.
    EXPECT_EQ(v3_cpp_obj(scale)->set_content_scale_factor(scale, 1.5f), V3_TRUE);
    ASSERT_EQ(frame.resizes.size(), 1u);
    EXPECT_EQ(frame.resizes[0].right, 450);
    EXPECT_EQ(frame.resizes[0].bottom, 300);
    EXPECT_EQ(record(0).frame_width, 450u);
    EXPECT_FLOAT_EQ(record(0).scale, 1.5f);

    // Constraints: the minimum of 200 x 150 points at 1.5; a host size is taken as given.
    v3_view_rect small{10, 20, 30, 40};
    EXPECT_EQ(v(view)->check_size_constraint(view, &small), V3_TRUE);
    EXPECT_EQ(small.right - small.left, 300);
    EXPECT_EQ(small.bottom - small.top, 225);
    v3_view_rect big{0, 0, 800, 500};
    ASSERT_EQ(v(view)->on_size(view, &big), V3_OK);
    EXPECT_EQ(host_window->geometry(child).width, 800u);
    EXPECT_EQ(record(0).frame_height, 500u);

    ASSERT_EQ(v(view)->removed(view), V3_OK);
    EXPECT_FALSE(record(0).window->open.load());
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_TRUE(frame.handlers.empty());
    EXPECT_EQ(host_window->child(), 0u);

    // Attached again after removal: a new window in the same view.
    ASSERT_EQ(v(view)->attached(view, parent(), V3_VIEW_PLATFORM_TYPE_X11), V3_OK);
    EXPECT_EQ(record(0).attaches, 2);
    host::unref(scale);
    // The last release of a still attached view removes it first.
    EXPECT_EQ(host::unref(view), 0u);
    EXPECT_FALSE(record(0).window->open.load());
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_EQ(frame.refs, 1) << "the view let go of the frame";
}

TEST_F(Vst3ViewTest, ForwardedKeysReachTheContentAndAreTakenOnlyWhileTyping) {
    v3_plugin_view** view = create_view("editor");
    ASSERT_NE(view, nullptr);
    HostFrame frame;
    v(view)->set_frame(view, frame.ptr());
    ASSERT_EQ(v(view)->attached(view, parent(), V3_VIEW_PLATFORM_TYPE_X11), V3_OK);

    // Not typing: the content sees the key, the host keeps it for its shortcuts.
    EXPECT_EQ(v(view)->on_key_down(view, '7', 0, 1 /* shift */), V3_FALSE);
    fake_editor::Record& r = record(0);
    ASSERT_EQ(r.event_count, 2);
    EXPECT_EQ(r.events[0].kind, Kind::KeyDown);
    EXPECT_EQ(r.events[0].keysym, static_cast<uint32_t>(XK_7));
    EXPECT_EQ(r.events[0].modifiers, tarn::fw::kModShift);
    EXPECT_EQ(r.events[1].kind, Kind::Text);
    EXPECT_EQ(r.events[1].codepoint, static_cast<uint32_t>('7'));

    r.host->set_keyboard_focus(true);
    EXPECT_EQ(v(view)->on_key_down(view, 0, 4 /* return */, 0), V3_TRUE);
    EXPECT_EQ(r.events[2].keysym, static_cast<uint32_t>(XK_Return));
    EXPECT_EQ(v(view)->on_key_up(view, 0, 4, 0), V3_TRUE);
    EXPECT_EQ(r.events[3].kind, Kind::KeyUp);
    r.host->set_keyboard_focus(false);
    EXPECT_EQ(host::unref(view), 0u);
}

TEST_F(Vst3ViewTest, AFrameWithoutARunLoopGetsNoWindow) {
    v3_plugin_view** view = create_view("editor");
    ASSERT_NE(view, nullptr);
    HostFrame frame(false);
    v(view)->set_frame(view, frame.ptr());
    testing::internal::CaptureStderr();
    EXPECT_EQ(v(view)->attached(view, parent(), V3_VIEW_PLATFORM_TYPE_X11), V3_FALSE);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("run loop"), std::string::npos);
    EXPECT_EQ(v(view)->attached(view, parent(), V3_VIEW_PLATFORM_TYPE_HWND), V3_FALSE);
    EXPECT_FALSE(record(0).window->open.load());
    EXPECT_EQ(host_window->child(), 0u);
    EXPECT_EQ(host::unref(view), 0u);
    EXPECT_EQ(frame.refs, 1);
}

}  // namespace
}  // namespace editor_test
