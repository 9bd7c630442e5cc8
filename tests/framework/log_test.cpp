// The logger chooses its destination once per process, so each case runs
// this test binary again as a child, with the environment of the case, and
// reads what came out. The child names its own variable for the
// destination, as the plug-in's entry points name theirs.

#include "framework/log.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tarn::fw {
namespace {

constexpr const char* destination_variable = "LOG_TEST_DESTINATION";
constexpr int child_threads = 8;
constexpr int lines_per_thread = 300;

// The child's side: started with LOG_TEST_CHILD set, this binary logs
// and exits before any test runs ("threads": many threads at once; "late":
// a line logged at exit, after the logger's own teardown, as a host that
// destroys instances from its exit handlers makes).
void child_main(std::string_view mode) {
    if (mode == "late") {
        // Registered before the logger opens its file, so it runs after the
        // file is closed again.
        std::atexit([] { log::error("after teardown"); });
    }
    log::error("before setup"); // standard error, whatever the destination
    log::init_once(destination_variable);
    if (mode == "late") {
        log::error("first");
        std::exit(0);
    }
    if (mode != "threads") {
        log::error("first");
        log::trace("second");
        return;
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < child_threads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < lines_per_thread; ++i)
                log::error("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    }
    for (auto& thread : threads)
        thread.join();
}

[[maybe_unused]] const bool is_child = [] {
    const char* mode = std::getenv("LOG_TEST_CHILD");
    if (mode == nullptr) return false;
    child_main(mode);
    std::_Exit(0);
}();

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LogDestination : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "tarn-log-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
    }
    void TearDown() override {
        const std::string command = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Runs the child with its destination variable set to `destination` (unset for nullopt)
    // and returns what it wrote to standard error.
    std::string run_child(const std::optional<std::string>& destination,
                          std::string_view mode = "lines") {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::string_view(*e).starts_with("LOG_TEST_")) continue;
            env.emplace_back(*e);
        }
        if (destination) env.push_back(std::string(destination_variable) + "=" + *destination);
        env.push_back("LOG_TEST_CHILD=" + std::string(mode));
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        std::string exe = "/proc/self/exe";
        char* argv[] = {exe.data(), nullptr};

        const std::string err_path = dir_ + "child.stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return read_file(err_path);
    }

    std::string dir_;
};

constexpr std::string_view early = "[error] before setup\n";
constexpr std::string_view lines = "[error] first\n[trace] second\n";

TEST_F(LogDestination, StandardErrorUnlessAPathIsNamed) {
    const std::optional<std::string> cases[] = {std::nullopt, "", "stderr", "STDERR", "StdErr"};
    for (const auto& destination : cases) {
        SCOPED_TRACE(destination.value_or("(unset)"));
        EXPECT_EQ(run_child(destination), std::string(early) + std::string(lines));
    }
}

TEST_F(LogDestination, FileIsCreatedOrAppendedTo) {
    const std::string fresh = dir_ + "fresh.log";
    EXPECT_EQ(run_child(fresh), early);
    EXPECT_EQ(read_file(fresh), lines);

    const std::string old = dir_ + "old.log";
    std::ofstream(old) << "old line\n";
    EXPECT_EQ(run_child(old), early);
    EXPECT_EQ(read_file(old), "old line\n" + std::string(lines));
}

TEST_F(LogDestination, UnopenableFileFallsBackToStandardErrorWithOneLine) {
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir_ + "missing/x.log", "No such file or directory"},
        {dir_, "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(run_child(c.path), std::string(early) + "Could not open log file '" + c.path +
                                         "': " + c.reason + "; logging to standard error\n" +
                                         std::string(lines));
    }
}

TEST_F(LogDestination, LineAfterTheLoggersTeardownGoesToStandardError) {
    const std::string path = dir_ + "late.log";
    EXPECT_EQ(run_child(path, "late"), std::string(early) + "[error] after teardown\n");
    EXPECT_EQ(read_file(path), "[error] first\n");
}

class ConcurrencyLog : public LogDestination {};

TEST_F(ConcurrencyLog, LinesFromManyThreadsStayWholeAndInOrder) {
    const std::string path = dir_ + "threads.log";
    EXPECT_EQ(run_child(path, "threads"), early);
    std::istringstream in(read_file(path));
    std::vector<int> next(child_threads, 0);
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        int t = -1;
        int i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "[error] thread %d line %d", &t, &i), 2) << line;
        ASSERT_TRUE(t >= 0 && t < child_threads) << line;
        ASSERT_EQ(line, "[error] thread " + std::to_string(t) + " line " + std::to_string(i));
        EXPECT_EQ(i, next[t]++);
        ++count;
    }
    EXPECT_EQ(count, child_threads * lines_per_thread);
}

// What reaches the log is what was logged, with every byte that could forge
// a line or drive a terminal spelt out; seen through the tap, which gets the
// line as written.
TEST(LogText, HostTextIsEscapedAndLongLinesAreCut) {
    std::vector<std::string> seen;
    log::set_tap([&seen](log::Level, std::string_view text) { seen.emplace_back(text); });
    const struct {
        std::string_view detail;
        std::string_view logged;
    } cases[] = {
        {"clap.params", "id clap.params"},
        {"x\n[error] forged", "id x\\x0a[error] forged"},
        {"\x1b[2J\r\t", "id \\x1b[2J\\x0d\\x09"},
        {std::string_view("a\0b", 3), "id a\\x00b"},
        {"\x7f\xc3\xa9\xff", "id \\x7f\\xc3\\xa9\\xff"},
        {"C:\\x41", "id C:\\x5cx41"}, // an escape in the text cannot pass for one of ours
    };
    for (const auto& c : cases) {
        log::trace("id ", c.detail);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), c.logged);
    }

    const std::string long_text(2 * log::max_line_bytes, '\x01');
    log::error("long ", long_text);
    ASSERT_FALSE(seen.empty());
    const std::string& cut = seen.back();
    // The whole line (the level, the text, the newline) fills the buffer
    // but for less than one escape.
    EXPECT_LE(cut.size() + 9, log::max_line_bytes);
    EXPECT_GT(cut.size() + 9, log::max_line_bytes - 4);
    EXPECT_TRUE(cut.starts_with("long \\x01\\x01"));
    EXPECT_TRUE(cut.ends_with("\\x01...")) << "an escape was split";
    log::set_tap({});
}

} // namespace
} // namespace tarn::fw
