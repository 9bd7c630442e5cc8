// The editor through CLAP gui in a real X server: embedding, frames from the
// host's timer, sizes and scales, input, two instances, reopening, and a
// host whose window disappears first.

#include "editor_fixture.h"

#include <GL/glx.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace editor_test {
namespace {

using Kind = tarn::fw::EditorEvent::Kind;

constexpr uint32_t red = 0xc03020, green = 0x20a040;

// Creates the gui at scale and embeds it in parent, as hosts do.
void open_gui(GuiHost& h, unsigned long parent, double scale = 1.0) {
    ASSERT_NE(h.gui(), nullptr);
    ASSERT_TRUE(h.gui()->is_api_supported(h.plugin(), CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(h.gui()->create(h.plugin(), CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(h.gui()->set_scale(h.plugin(), scale));
    uint32_t w = 0, ht = 0;
    ASSERT_TRUE(h.gui()->get_size(h.plugin(), &w, &ht));
    const clap_window_t window = x11_window(parent);
    ASSERT_TRUE(h.gui()->set_parent(h.plugin(), &window));
    ASSERT_TRUE(h.gui()->show(h.plugin()));
}

// Ticks (or only polls the descriptors) until the record has an event of
// kind, or a second has passed.
const tarn::fw::EditorEvent* wait_for_event(GuiHost& h, fake_editor::Record& r, Kind kind,
                                            bool fds_only = false) {
    for (int i = 0; i < 100; ++i) {
        if (fds_only) {
            h.poll_fds();
        } else {
            h.tick();
        }
        for (int e = 0; e < r.event_count; ++e)
            if (r.events[e].kind == kind) return &r.events[e];
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return nullptr;
}

TEST_F(EditorWindowTest, ClapGuiEmbedsDrawsOnTimerTicksAndCloses) {
    GuiHost h(*module, "test.fake-editor");
    ASSERT_NE(h.gui(), nullptr);
    EXPECT_FALSE(h.gui()->is_api_supported(h.plugin(), CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE(h.gui()->create(h.plugin(), CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE(h.gui()->create(h.plugin(), CLAP_WINDOW_API_WIN32, false));
    EXPECT_FALSE(record(0).window->open.load());

    open_gui(h, host_window->window());
    EXPECT_TRUE(record(0).window->open.load());
    EXPECT_EQ(h.timers.size(), 1u);
    EXPECT_EQ(h.fds.size(), 1u);
    EXPECT_GE(record(0).gl_major, 3);
    EXPECT_EQ(record(0).attaches, 1);
    EXPECT_GE(record(0).frames, 1) << "a frame right after attaching";

    const int frames = record(0).frames;
    for (int i = 0; i < 3; ++i) h.tick();
    EXPECT_GE(record(0).frames, frames + 3) << "a frame per tick (and one per exposure)";
    const Window child = host_window->child();
    ASSERT_NE(child, 0u);
    const auto g = host_window->geometry(child);
    EXPECT_EQ(g.width, 300u);
    EXPECT_EQ(g.height, 200u);
    EXPECT_EQ(host_window->pixel(child, 150, 100), red);
    EXPECT_EQ(host_window->pixel(child, 299, 199), red);

    // Hidden: no frames drawn, the timer stays.
    h.gui()->hide(h.plugin());
    const int hidden = record(0).frames;
    h.tick();
    EXPECT_EQ(record(0).frames, hidden);
    h.gui()->show(h.plugin());

    h.gui()->destroy(h.plugin());
    EXPECT_FALSE(record(0).window->open.load()) << "metering stops with the window";
    EXPECT_EQ(record(0).detaches, 1);
    EXPECT_TRUE(h.timers.empty());
    EXPECT_TRUE(h.fds.empty());
    EXPECT_EQ(host_window->child(), 0u);
    EXPECT_TRUE(HostWindow::handler_installed());
}

TEST_F(EditorWindowTest, ClapGuiReportsScaledSizesAndAsksTheHostToFollowScaleChanges) {
    GuiHost h(*module, "test.fake-editor");
    ASSERT_NE(h.gui(), nullptr);
    const clap_plugin_t* p = h.plugin();
    ASSERT_TRUE(h.gui()->create(p, CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(h.gui()->set_scale(p, 2.0));
    EXPECT_FALSE(h.gui()->set_scale(p, 0.0));
    uint32_t w = 0, ht = 0;
    ASSERT_TRUE(h.gui()->get_size(p, &w, &ht));
    EXPECT_EQ(w, 600u);
    EXPECT_EQ(ht, 400u);
    EXPECT_TRUE(h.resize_requests.empty()) << "the size was known before the host asked";

    clap_gui_resize_hints_t hints{};
    ASSERT_TRUE(h.gui()->get_resize_hints(p, &hints));
    EXPECT_TRUE(hints.can_resize_horizontally && hints.can_resize_vertically);
    EXPECT_TRUE(h.gui()->can_resize(p));
    // The minimum (200 x 150 points) at scale 2; a larger size stays as asked.
    struct { uint32_t w, h, want_w, want_h; } adjust[] = {{10, 10, 400, 300}, {401, 1000, 401, 1000}};
    for (const auto& a : adjust) {
        uint32_t aw = a.w, ah = a.h;
        ASSERT_TRUE(h.gui()->adjust_size(p, &aw, &ah));
        EXPECT_EQ(aw, a.want_w);
        EXPECT_EQ(ah, a.want_h);
    }

    const clap_window_t window = x11_window(host_window->window());
    ASSERT_TRUE(h.gui()->set_parent(p, &window));
    EXPECT_FLOAT_EQ(record(0).scale, 2.0f);
    Window child = host_window->child();
    EXPECT_EQ(host_window->geometry(child).width, 600u);

    // A scale change: the host is asked for the new size, the window follows
    // and a whole frame at that size is drawn before the next tick.
    const int frames = record(0).frames;
    ASSERT_TRUE(h.gui()->set_scale(p, 1.5));
    ASSERT_EQ(h.resize_requests.size(), 1u);
    EXPECT_EQ(h.resize_requests[0], std::make_pair(450u, 300u));
    EXPECT_FLOAT_EQ(record(0).scale, 1.5f);
    EXPECT_GT(record(0).frames, frames);
    EXPECT_EQ(record(0).frame_width, 450u);
    EXPECT_EQ(host_window->geometry(child).height, 300u);
    EXPECT_EQ(host_window->pixel(child, 449, 299), red);

    // Host resizes: at once, redrawn; under the minimum the host is asked to follow.
    ASSERT_TRUE(h.gui()->set_size(p, 500, 350));
    EXPECT_EQ(record(0).frame_width, 500u);
    EXPECT_EQ(record(0).frame_height, 350u);
    EXPECT_EQ(host_window->geometry(child).width, 500u);
    ASSERT_TRUE(h.gui()->set_size(p, 100, 100));
    EXPECT_EQ(h.resize_requests.back(), std::make_pair(300u, 225u));
    ASSERT_TRUE(h.gui()->get_size(p, &w, &ht));
    EXPECT_EQ(w, 300u);
    EXPECT_EQ(ht, 225u);
    h.gui()->destroy(p);
}

TEST_F(EditorWindowTest, ClapGuiClickReachesTheContentAtItsLogicalPoint) {
    GuiHost h(*module, "test.fake-editor");
    open_gui(h, host_window->window(), 1.5);
    const Window child = host_window->child();
    host_window->click(child, 75, 60);  // pixels: 50 x 40 points at 1.5
    // Between timer ticks: the descriptor watch alone brings the click in.
    const tarn::fw::EditorEvent* down = wait_for_event(h, record(0), Kind::ButtonDown, true);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->button, 0);
    EXPECT_NEAR(down->x, 50.0f, 0.01f);
    EXPECT_NEAR(down->y, 40.0f, 0.01f);
    EXPECT_NE(wait_for_event(h, record(0), Kind::ButtonUp), nullptr);
    h.gui()->destroy(h.plugin());
}

TEST_F(EditorWindowTest, ClapGuiTakesTheKeyboardWhileTypingAndGivesItBackOnce) {
    GuiHost h(*module, "test.fake-editor");
    open_gui(h, host_window->window());
    const Window child = host_window->child();
    Display* d = host_window->display();
    XSetInputFocus(d, host_window->window(), RevertToParent, CurrentTime);
    XSync(d, False);
    const auto focus = [d] {
        Window w = 0;
        int revert = 0;
        XGetInputFocus(d, &w, &revert);
        return w;
    };
    record(0).host->set_keyboard_focus(true);
    EXPECT_EQ(focus(), child);
    record(0).host->set_keyboard_focus(false);
    EXPECT_EQ(focus(), host_window->window());
    // Not typing after not typing sends nothing: the host may focus elsewhere.
    XSetInputFocus(d, PointerRoot, RevertToParent, CurrentTime);
    XSync(d, False);
    record(0).host->set_keyboard_focus(false);
    EXPECT_EQ(focus(), static_cast<Window>(PointerRoot));
    h.gui()->destroy(h.plugin());
}

TEST_F(EditorWindowTest, ClapGuiTwoInstancesDrawTheirOwnWindows) {
    HostWindow second_parent(850, 0, 400, 300);
    GuiHost a(*module, "test.fake-editor");
    GuiHost b(*module, "test.fake-editor");
    open_gui(a, host_window->window());
    open_gui(b, second_parent.window());
    for (int i = 0; i < 2; ++i) {
        a.tick();
        b.tick();
    }
    EXPECT_EQ(host_window->pixel(host_window->child(), 10, 10), red);
    EXPECT_EQ(second_parent.pixel(second_parent.child(), 10, 10), green);
    a.gui()->destroy(a.plugin());
    // The other goes on drawing alone.
    const int frames = record(1).frames;
    b.tick();
    EXPECT_EQ(record(1).frames, frames + 1);
    EXPECT_TRUE(record(1).window->open.load());
    EXPECT_FALSE(record(0).window->open.load());
    b.gui()->destroy(b.plugin());
}

TEST_F(EditorWindowTest, ClapGuiLeavesTheHostsGlContextCurrent) {
    Display* d = host_window->display();
    const int attrs[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, None};
    XVisualInfo* visual = glXChooseVisual(d, DefaultScreen(d), const_cast<int*>(attrs));
    ASSERT_NE(visual, nullptr);
    GLXContext ours = glXCreateContext(d, visual, nullptr, True);
    XFree(visual);
    ASSERT_NE(ours, nullptr);
    HostWindow gl_parent;  // a window of the host's to draw in, beside the one we embed in
    ASSERT_TRUE(glXMakeCurrent(d, host_window->window(), ours));

    GuiHost h(*module, "test.fake-editor");
    open_gui(h, gl_parent.window());
    EXPECT_EQ(glXGetCurrentContext(), ours);
    h.tick();
    h.gui()->set_scale(h.plugin(), 2.0);
    h.gui()->set_size(h.plugin(), 700, 500);
    EXPECT_EQ(glXGetCurrentContext(), ours);
    EXPECT_EQ(glXGetCurrentDrawable(), host_window->window());
    h.gui()->destroy(h.plugin());
    EXPECT_EQ(glXGetCurrentContext(), ours);
    glXMakeCurrent(d, None, nullptr);
    glXDestroyContext(d, ours);
}

TEST_F(EditorWindowTest, ClapGuiSurvivesTheHostWindowGoingFirst) {
    GuiHost h(*module, "test.fake-editor");
    open_gui(h, host_window->window());
    host_window->destroy();  // takes our child window with it
    h.tick();
    h.gui()->set_size(h.plugin(), 400, 300);
    h.gui()->destroy(h.plugin());
    EXPECT_FALSE(record(0).window->open.load());
    EXPECT_EQ(HostWindow::errors(), 0);
    EXPECT_TRUE(HostWindow::handler_installed());
}

TEST_F(EditorWindowTest, ClapGuiRefusesAParentThatIsNoWindow) {
    GuiHost h(*module, "test.fake-editor");
    ASSERT_TRUE(h.gui()->create(h.plugin(), CLAP_WINDOW_API_X11, false));
    const clap_window_t bogus = x11_window(0x7654321);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(h.gui()->set_parent(h.plugin(), &bogus));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no editor window"), std::string::npos);
    EXPECT_FALSE(record(0).window->open.load());
    EXPECT_EQ(record(0).attaches, 0);
    EXPECT_TRUE(h.fds.empty());
    EXPECT_EQ(HostWindow::errors(), 0);
    // The same gui still embeds in a real window afterwards.
    const clap_window_t window = x11_window(host_window->window());
    EXPECT_TRUE(h.gui()->set_parent(h.plugin(), &window));
    EXPECT_TRUE(record(0).window->open.load());
    h.gui()->destroy(h.plugin());
}

TEST_F(EditorWindowTest, ClapGuiReopensAndTheLibraryUnloadsAfterClosing) {
    {
        GuiHost h(*module, "test.fake-editor");
        const int fds = entries("/proc/self/fd"), threads = entries("/proc/self/task");
        for (int round = 0; round < 2; ++round) {
            open_gui(h, host_window->window());
            h.tick();
            EXPECT_EQ(host_window->pixel(host_window->child(), 5, 5), red);
            h.gui()->destroy(h.plugin());
        }
        EXPECT_EQ(record(0).attaches, 2);
        EXPECT_EQ(record(0).detaches, 2);
        EXPECT_EQ(entries("/proc/self/fd"), fds) << "a connection left open";
        EXPECT_EQ(entries("/proc/self/task"), threads) << "a thread left running";
        // A host that never calls destroy: the plug-in's destruction closes the window.
        open_gui(h, host_window->window());
    }
    EXPECT_EQ(host_window->child(), 0u);
    module->close();
    EXPECT_EQ(dlopen(FAKE_EDITOR_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module stayed loaded";
}

TEST_F(EditorWindowTest, ClapGuiWithoutHostTimersRefusesToCreate) {
    GuiHost h(*module, "test.fake-editor", {.timers = false, .fds = true});
    ASSERT_NE(h.gui(), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(h.gui()->create(h.plugin(), CLAP_WINDOW_API_X11, false));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("no editor"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    const clap_window_t window = x11_window(host_window->window());
    EXPECT_FALSE(h.gui()->set_parent(h.plugin(), &window));
    EXPECT_FALSE(record(0).window->open.load());
}

TEST_F(EditorWindowTest, ClapGuiWithoutDescriptorWatchStillHandlesInputOnTicks) {
    GuiHost h(*module, "test.fake-editor", {.timers = true, .fds = false});
    open_gui(h, host_window->window());
    EXPECT_TRUE(h.fds.empty());
    host_window->click(host_window->child(), 20, 20);
    EXPECT_NE(wait_for_event(h, record(0), Kind::ButtonDown), nullptr);
    h.gui()->destroy(h.plugin());
}

}  // namespace
}  // namespace editor_test
