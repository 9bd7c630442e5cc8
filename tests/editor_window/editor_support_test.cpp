// Whether an editor is offered: the server probe's time limit, the GLX check
// on a live server, and a module loaded where no display answers.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clap_gui_host.h"
#include "host_window.h"
#include "framework/editor/display_probe.h"
#include "framework/editor/editor_support.h"
#include "vst3/host.h"
#include "xvfb.h"

namespace editor_test {
namespace {

using namespace std::chrono_literals;

// A TCP port on loopback that accepts connections (the kernel completes them)
// but never answers: an X server that hangs.
class SilentServer {
public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        for (int n = 50; n < 100 && display_.empty(); ++n) {
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_port = htons(static_cast<uint16_t>(6000 + n));
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(fd_, 4) == 0)
                display_ = "127.0.0.1:" + std::to_string(n);
        }
    }
    ~SilentServer() { close(fd_); }
    const std::string& display() const { return display_; }

private:
    int fd_ = -1;
    std::string display_;
};

TEST(EditorSupport, ProbeAnswersOnlyForALiveServerAndGivesUpOnASilentOneInTime) {
    ASSERT_FALSE(xvfb_display().empty());
    EXPECT_TRUE(tarn::fw::x_server_answers(xvfb_display().c_str(), 1000ms));
    const int fds = entries("/proc/self/fd"), threads = entries("/proc/self/task");
    EXPECT_TRUE(tarn::fw::check_editor_support(xvfb_display().c_str())) << "Xvfb with Mesa gives GL 3.2 core";
    EXPECT_EQ(entries("/proc/self/fd"), fds) << "a connection left open";
    EXPECT_EQ(entries("/proc/self/task"), threads) << "a thread left running";

    for (const char* bad : {"", "nonsense", ":", ":x", ":9999"})
        EXPECT_FALSE(tarn::fw::x_server_answers(bad, 1000ms)) << bad;
    EXPECT_FALSE(tarn::fw::x_server_answers(nullptr, 1000ms));

    SilentServer silent;
    ASSERT_FALSE(silent.display().empty());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(tarn::fw::check_editor_support(silent.display().c_str()));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 1500ms) << "a silent display holds the host up about a second";
}

// Where no display answers, the module offers no editor in either protocol,
// and everything else still works.
TEST(EditorSupport, NoDisplayMeansNoGuiExtensionAndNoView) {
    ASSERT_FALSE(xvfb_display().empty());
    ASSERT_EQ(dlopen(FAKE_EDITOR_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "loaded with a cached answer";
    setenv("DISPLAY", ":9999", 1);
    {
        ClapModule module(FAKE_EDITOR_MODULE);
        ASSERT_TRUE(module.loaded());
        GuiHost h(module, "test.fake-editor");
        ASSERT_NE(h.plugin(), nullptr);
        EXPECT_EQ(h.gui(), nullptr);
        EXPECT_EQ(h.plugin()->get_extension(h.plugin(), "clap.timer-support"), nullptr);
        EXPECT_NE(h.plugin()->get_extension(h.plugin(), "clap.params"), nullptr);

        host::Module vst3(FAKE_EDITOR_MODULE);
        ASSERT_TRUE(vst3.loaded());
        auto** factory = vst3.factory();
        v3_tuid cid;
        std::memcpy(cid, "TestsFakeEditor1", 16);
        host::HostApplication app;
        auto instance = host::Instance::create(factory, cid, app.ptr());
        ASSERT_TRUE(instance.has_value());
        EXPECT_EQ(instance->e()->create_view(instance->controller, "editor"), nullptr);
        EXPECT_EQ(instance->e()->get_parameter_count(instance->controller), 1);
        instance->release();
        host::unref(factory);
    }
    setenv("DISPLAY", xvfb_display().c_str(), 1);
}

}  // namespace
}  // namespace editor_test
