// Unloading while the update check waits for a name the resolver never
// answers. The probe runs in a network namespace of its own, with only a
// loopback interface and a resolv.conf naming a loopback UDP socket that
// reads nothing, so no query can leave the machine.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace tarn::update {
namespace {

constexpr int setup_failed = 77;

bool bring_up_loopback() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    const bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0 &&
                    (request.ifr_flags |= IFF_UP, ::ioctl(fd, SIOCSIFFLAGS, &request) == 0);
    if (fd >= 0) {
        ::close(fd);
    }
    return up;
}

// A socket on 127.0.0.1:53 as descriptor 3, bound but never read: queries
// to it are neither answered nor refused.
bool silent_name_server() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
           ::dup2(fd, 3) == 3;
}

// Runs in the forked child: a private network and mount namespace, then the
// probe. Only system calls between fork and exec.
[[noreturn]] void run_probe(const std::filesystem::path& etc, const std::string& cache, int out) {
    const bool isolated =
        ::unshare(CLONE_NEWNET | CLONE_NEWNS) == 0 &&
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mount((etc / "resolv.conf").c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0 &&
        ::mount((etc / "nsswitch.conf").c_str(), "/etc/nsswitch.conf", nullptr, MS_BIND, nullptr) == 0 &&
        // A name-service cache daemon would resolve outside the namespace.
        (::access("/run/nscd", F_OK) != 0 || ::mount("none", "/run/nscd", "tmpfs", 0, nullptr) == 0) &&
        bring_up_loopback() && silent_name_server();
    if (!isolated) {
        ::_exit(setup_failed);
    }
    ::dup2(out, STDOUT_FILENO);
    const char* argv[] = {TARN_TEST_UNLOAD_PROBE, TARN_TEST_UNLOAD_MODULE, cache.c_str(), nullptr};
    ::execv(argv[0], const_cast<char* const*>(argv));
    ::_exit(127);
}

TEST(UpdateUnload, UnloadingWhileTheResolverHangsReturnsPromptlyAndNothingCrashesLater) {
    test::TempDir etc;
    test::TempDir cache;
    // The resolver gives up after two seconds, well inside the probe's wait.
    test::write_text(etc.path() / "resolv.conf", "nameserver 127.0.0.1\noptions timeout:2 attempts:1\n");
    test::write_text(etc.path() / "nsswitch.conf", "hosts: files dns\n");
    const std::string cache_dir = cache.path().string();
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        run_probe(etc.path(), cache_dir, out[1]);
    }
    ::close(out[1]);
    std::string printed;
    char buffer[128];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        printed.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == setup_failed) {
        GTEST_SKIP() << "no private network and mount namespace here (needs root)";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the probe died of signal " << WTERMSIG(status);
    ASSERT_EQ(WEXITSTATUS(status), 0) << printed;
    long long took_ms = -1;
    int gone = -1;
    ASSERT_EQ(std::sscanf(printed.c_str(), "%lld %d", &took_ms, &gone), 2) << printed;
    EXPECT_LT(took_ms, 1000);
    EXPECT_EQ(gone, 1);  // the module itself is unmapped
}

}  // namespace
}  // namespace tarn::update
