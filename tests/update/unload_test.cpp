#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "test_support.h"

namespace tarn::update {
namespace {

using namespace std::chrono_literals;

// Threads of this process named "tarn-update".
int update_threads() {
    int count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) {
            if (entry->d_name[0] != '.' &&
                test::read_text(std::string("/proc/self/task/") + entry->d_name + "/comm") == "tarn-update\n") {
                ++count;
            }
        }
        ::closedir(tasks);
    }
    return count;
}

TEST(UpdateUnload, UnloadingDuringARequestCancelsAndJoinsPromptly) {
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        ::unsetenv(name);
    }
    test::HttpsServer server(test::test_pki());
    ASSERT_TRUE(server.running());
    test::TempDir cache;

    void* module = ::dlopen(TARN_TEST_UNLOAD_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << ::dlerror();
    using Start = int (*)(const char*, const char*, const char*);
    const auto start = reinterpret_cast<Start>(::dlsym(module, "tarn_test_start_check"));
    ASSERT_NE(start, nullptr);
    // An answer 8 s away, well inside the module's 10 s time-out.
    ASSERT_EQ(start(server.url("sleep/8000").c_str(), test::test_pki().ca.c_str(), cache.path().c_str()), 1);

    // Wait until the request has reached the server, so it is in flight.
    for (int i = 0; i < 500 && server.requests().empty(); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(update_threads(), 1);

    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(::dlclose(module), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);

    // The library is really gone (nothing pinned it), and its thread with it.
    EXPECT_EQ(::dlopen(TARN_TEST_UNLOAD_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_EQ(update_threads(), 0);
    // A cancelled check learnt nothing, so it leaves the cache alone.
    EXPECT_FALSE(std::filesystem::exists(cache.path() / "update.json"));
}

}  // namespace
}  // namespace tarn::update
