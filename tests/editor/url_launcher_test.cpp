#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "framework/editor/url_launcher.h"

using tarn::fw::UrlLauncher;

namespace {

// Waits until every launcher has been collected, reaping as frames would.
bool reaped(UrlLauncher& launcher) {
    for (int i = 0; i < 500 && launcher.running() > 0; ++i) {
        launcher.reap();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return launcher.running() == 0;
}

}  // namespace

// The address reaches the program as its one argument, untouched by any
// shell; the finished child is collected without waiting for it.
TEST(UrlLauncher, PassesTheAddressAsOneArgumentAndReapsTheChild) {
    const auto dir = std::filesystem::temp_directory_path() / ("tarn-launch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto script = dir / "launch";
    const auto out = dir / "argv";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out.string() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);

    UrlLauncher launcher(script.string());
    const std::string url = "https://example.invalid/tarn/?a=1&b=$(touch x); echo";
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(launcher.open(url));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500)) << "open does not wait";
    EXPECT_TRUE(reaped(launcher));
    std::string argv;
    std::getline(std::ifstream(out), argv);
    EXPECT_EQ(argv, "1|" + url + "|");
    EXPECT_FALSE(std::filesystem::exists("x"));
    std::filesystem::remove_all(dir);
}

TEST(UrlLauncher, RefusesWhatCannotStartAndOptionLikeAddresses) {
    UrlLauncher missing("/nonexistent/tarn-launcher");
    // posix_spawn may report a missing program either at once or as the child's exit.
    missing.open("https://example.invalid/");
    EXPECT_TRUE(reaped(missing));
    UrlLauncher launcher("true");
    EXPECT_FALSE(launcher.open("--help"));
    EXPECT_FALSE(launcher.open(""));
    EXPECT_EQ(launcher.running(), 0u);
}
