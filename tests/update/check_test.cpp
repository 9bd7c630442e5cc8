#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>

#include "test_support.h"
#include "update/check_options.h"
#include "update/update_check.h"

namespace tarn::update {
namespace {

using namespace std::chrono_literals;
using test::HttpsServer;
using test::read_text;
using test::TempDir;
using test::write_text;

constexpr std::int64_t now_s = 1'800'000'000;

std::string cache_json(std::int64_t checked, std::string_view latest) {
    return R"({"checked":)" + std::to_string(checked) + R"(,"latest":)" + std::string(latest) + "}";
}

// The cache as the check must leave it after asking the server at now_s.
std::string rewritten(const std::optional<std::string>& latest) {
    return cache_json(now_s, latest ? '"' + *latest + '"' : "null");
}

class UpdateCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The loopback server must be reached directly, whatever the machine's proxy.
        for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            ::unsetenv(name);
        }
        server_ = std::make_unique<HttpsServer>(test::test_pki());
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override { ASSERT_TRUE(server_->running()) << "openssl or the python server failed"; }

    CheckOptions options(std::string base_url, const std::filesystem::path& cache_dir) const {
        CheckOptions o;
        o.now = [] { return now_s; };
        o.cache_dir = cache_dir;
        o.base_url = std::move(base_url);
        o.ca_file = test::test_pki().ca.string();
        o.timeout = 3000ms;
        return o;
    }
    static std::size_t request_count() { return server_->requests().size(); }

    TempDir temp_;
    static inline std::unique_ptr<HttpsServer> server_;
};

TEST_F(UpdateCheck, GoodAnswerIsTrimmedReturnedAndCached) {
    const auto o = options(server_->url("version/%5Cn%200.4%5Ct"), temp_.path());
    EXPECT_EQ(check_for_update(o), "0.4");
    EXPECT_EQ(read_text(temp_.path() / "update.json"), rewritten("0.4"));
    ASSERT_FALSE(server_->requests().empty());
    EXPECT_EQ(server_->requests().back(), "/version/%5Cn%200.4%5Ct/downloads/tarn/latest.json\tTarn/0.1.2");
}

TEST_F(UpdateCheck, CacheYoungerThanADayAnswersWithoutARequest) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: no cache file
        std::optional<std::string> expected;
        bool asks;  // the server answers "0.3"
    };
    const Case cases[] = {
        {"a day less a second", cache_json(now_s - 86399, R"("0.1.5")"), "0.1.5", false},
        {"a day", cache_json(now_s - 86400, R"("0.1.5")"), "0.3", true},
        {"recent, latest null", cache_json(now_s - 10, "null"), std::nullopt, false},
        {"recent, latest a number", cache_json(now_s - 10, "5"), std::nullopt, false},
        {"checked in the future", cache_json(now_s + 100000, R"("0.1.5")"), "0.1.5", false},
        {"other members", R"({"a":[1],"latest":"0.1.5","b":{"checked":0},"checked":)" + std::to_string(now_s) + "}",
         "0.1.5", false},
        {"malformed", R"({"checked":)", "0.3", true},
        {"empty", "", "0.3", true},
        {"not an object", "[1799999999]", "0.3", true},
        {"checked negative", cache_json(-5, R"("0.1.5")"), "0.3", true},
        {"checked fractional", R"({"checked":1799999999.5,"latest":"0.1.5"})", "0.3", true},
        {"checked a string", R"({"checked":"1799999999","latest":"0.1.5"})", "0.3", true},
        {"no file", std::nullopt, "0.3", true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dir = temp_.path() / std::to_string(index++);
        std::filesystem::create_directories(dir);
        if (c.file) {
            write_text(dir / "update.json", *c.file);
        }
        const std::size_t before = request_count();
        EXPECT_EQ(check_for_update(options(server_->url("version/0.3"), dir)), c.expected);
        EXPECT_EQ(request_count() - before, c.asks ? 1U : 0U);
        if (c.asks) {
            EXPECT_EQ(read_text(dir / "update.json"), rewritten(c.expected));
        } else {
            EXPECT_EQ(read_text(dir / "update.json"), *c.file);  // untouched
        }
    }
}

TEST_F(UpdateCheck, FailedRequestFallsBackToTheCacheAndRestartsTheWait) {
    struct Case {
        const char* name;
        std::string base_url;
        std::optional<std::string> expected;  // the cache holds "0.1.5"
        bool other_ca = false;
        std::chrono::milliseconds timeout = 3000ms;
    };
    const Case cases[] = {
        {"good", server_->url("version/0.3"), "0.3"},
        {"suffix", server_->url("version/0.2-beta"), "0.1.5"},
        {"letter first", server_->url("version/v0.2"), "0.1.5"},
        {"five parts", server_->url("version/1.2.3.4.5"), "0.1.5"},
        {"empty version", server_->url("version/"), "0.1.5"},
        {"version a number", server_->url("raw/%7B%22version%22%3A0.3%7D"), "0.1.5"},
        {"not an object", server_->url("raw/%220.3%22"), "0.1.5"},
        {"not UTF-8", server_->url("raw/%7B%22version%22%3A%220.3%22%2C%22n%22%3A%22%FF%22%7D"), "0.1.5"},
        {"not found", server_->url("status/404"), "0.1.5"},
        {"server error", server_->url("status/500"), "0.1.5"},
        {"redirect", server_->url("status/302"), "0.1.5"},
        {"body of 16384 bytes", server_->url("size/16384"), "0.3"},
        {"body of 16385 bytes", server_->url("size/16385"), "0.1.5"},
        {"unannounced 16385 bytes", server_->url("stream/16385"), "0.1.5"},
        {"past the time-out", server_->url("sleep/2000"), "0.1.5", false, 300ms},
        {"another authority", server_->url("version/0.3"), "0.1.5", true},
        {"plain http", "http://127.0.0.1:1", "0.1.5"},
        {"no server", test::url_without_server(), "0.1.5"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dir = temp_.path() / std::to_string(index++);
        std::filesystem::create_directories(dir);
        write_text(dir / "update.json", cache_json(now_s - 90000, R"("0.1.5")"));
        auto o = options(c.base_url, dir);
        o.timeout = c.timeout;
        if (c.other_ca) {
            o.ca_file = test::test_pki().other_ca.string();
        }
        EXPECT_EQ(check_for_update(o), c.expected);
        EXPECT_EQ(read_text(dir / "update.json"), rewritten(c.expected));
    }
}

// What sits at the cache path is not always a file the check wrote: a FIFO
// must not block it (the unload would wait for the thread forever), a link
// must be neither read nor written through, and an oversized file is not ours.
TEST_F(UpdateCheck, CacheThatIsNotAPlainFileCountsAsStaleAndIsReplaced) {
    const std::string fresh = cache_json(now_s - 10, R"("0.1.5")");
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    } cases[] = {
        {"FIFO", [](const auto& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"link to a fresh cache",
         [&](const auto& file) {
             write_text(file.parent_path() / "elsewhere.json", fresh);
             std::filesystem::create_symlink("elsewhere.json", file);
         }},
        {"larger than 64 KiB",
         [](const auto& file) {
             write_text(file, R"({"checked":)" + std::to_string(now_s) + R"(,"latest":"0.1.5","pad":")" +
                                  std::string(65536, 'x') + "\"}");
         }},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dir = temp_.path() / std::to_string(index++);
        const auto file = dir / "update.json";
        std::filesystem::create_directories(dir);
        c.make(file);
        auto check = std::async(std::launch::async,
                                [&] { return check_for_update(options(server_->url("version/0.3"), dir)); });
        const bool returned = check.wait_for(5s) == std::future_status::ready;
        EXPECT_TRUE(returned) << "the check blocked on the cache path";
        if (!returned) {
            // Release a reader stuck in open(): a writer that comes and goes gives it end-of-file.
            ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK));
        }
        EXPECT_EQ(check.get(), "0.3");
        EXPECT_FALSE(std::filesystem::is_symlink(file));
        EXPECT_EQ(read_text(file), rewritten("0.3"));
        if (std::filesystem::exists(dir / "elsewhere.json")) {
            EXPECT_EQ(read_text(dir / "elsewhere.json"), fresh);  // the link's target untouched
        }
    }
}

TEST_F(UpdateCheck, EndlessAnswerIsCutOffWhileArriving) {
    auto o = options(server_->url("endless/x"), temp_.path());
    o.timeout = 5000ms;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(check_for_update(o), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);  // not only at the time-out
    EXPECT_EQ(read_text(temp_.path() / "update.json"), rewritten(std::nullopt));
}

TEST_F(UpdateCheck, ClockBeforeTheEpochOrNoCacheFolder) {
    const std::string stale = cache_json(0, R"("0.1.5")");
    write_text(temp_.path() / "update.json", stale);
    auto o = options(server_->url("version/0.3"), temp_.path());
    o.now = [] { return std::int64_t{-1}; };
    std::size_t before = request_count();
    EXPECT_EQ(check_for_update(o), std::nullopt);
    EXPECT_EQ(request_count(), before);
    EXPECT_EQ(read_text(temp_.path() / "update.json"), stale);

    o = options(server_->url("version/0.3"), temp_.path());
    o.cache_dir.reset();
    before = request_count();
    EXPECT_EQ(check_for_update(o), "0.3");
    EXPECT_EQ(request_count(), before + 1);
    EXPECT_EQ(read_text(temp_.path() / "update.json"), stale);
}

TEST(UpdateCacheFolder, FollowsTheCacheHomeOrHome) {
    struct Case {
        const char* xdg;
        const char* home;
        std::optional<std::filesystem::path> expected;
    };
    const Case cases[] = {
        {"/x/cache", "/home/u", "/x/cache/Orvo Labs/Tarn"},
        {nullptr, "/home/u", "/home/u/.cache/Orvo Labs/Tarn"},
        {"", "/home/u", "/home/u/.cache/Orvo Labs/Tarn"},
        {"relative", "/home/u", "/home/u/.cache/Orvo Labs/Tarn"},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "", std::nullopt},
        {nullptr, "home/u", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto env = [&c](const char* name) { return std::string_view(name) == "HOME" ? c.home : c.xdg; };
        EXPECT_EQ(cache_folder(env), c.expected) << (c.xdg ? c.xdg : "unset") << ", " << (c.home ? c.home : "unset");
    }
}

}  // namespace
}  // namespace tarn::update
