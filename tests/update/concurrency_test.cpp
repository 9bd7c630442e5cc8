#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "test_support.h"
#include "update/check_options.h"
#include "update/update_check.h"

namespace tarn::update {
namespace {

// The only test in this executable that starts the process-wide check.
TEST(ConcurrencyUpdateCheck, ConcurrentStartsRunOneCheckAndTheSlotReadsSafely) {
    test::TempDir cache;
    // A fresh cache: the check answers from it without any request.
    test::write_text(cache.path() / "update.json", R"({"checked":1800000000,"latest":"0.2"})");
    CheckOptions options;
    options.now = [] { return std::int64_t{1'800'000'010}; };
    options.cache_dir = cache.path();
    options.base_url = test::url_without_server();

    constexpr int callers = 8;
    std::atomic<int> ready{0};
    std::atomic<int> started{0};
    std::atomic<int> saw_release{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < callers; ++i) {
        threads.emplace_back([&] {
            ready.fetch_add(1);
            while (ready.load() < callers) {
                std::this_thread::yield();
            }
            started.fetch_add(start_update_check_with(options) ? 1 : 0);
            // Read the slot while the update thread may be writing it.
            for (int poll = 0; poll < 2000; ++poll) {
                if (newer_release() == "0.2") {
                    saw_release.fetch_add(1);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(started.load(), 1);
    EXPECT_EQ(saw_release.load(), callers);
    EXPECT_FALSE(start_update_check_with(options));
    start_update_check();  // the real entry point: already started, so no network, no file
    EXPECT_EQ(newer_release(), "0.2");
}

}  // namespace
}  // namespace tarn::update
