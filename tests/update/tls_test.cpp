// What the update request demands of the server's TLS: a certificate for
// the host it asked for, and TLS 1.2 or later even where the system's
// OpenSSL settings would still accept older versions.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"
#include "update/https_get.h"

extern char** environ;

namespace tarn::update {
namespace {

// The child's side: with TARN_TLS_TEST_URL and TARN_TLS_TEST_CA set, this
// binary makes one request and exits before any test runs, 0 when it was
// refused. A child, because OpenSSL reads its settings (OPENSSL_CONF) once
// per process.
[[maybe_unused]] const bool is_child = [] {
    const char* url = std::getenv("TARN_TLS_TEST_URL");
    const char* ca = std::getenv("TARN_TLS_TEST_CA");
    if (url == nullptr || ca == nullptr) {
        return false;
    }
    HttpsRequest request;
    request.url = url;
    request.ca_file = ca;
    std::_Exit(https_get(request, nullptr) ? 1 : 0);
}();

HttpsRequest request_to(const std::string& url) {
    HttpsRequest request;
    request.url = url;
    request.ca_file = test::test_pki().ca.string();
    request.timeout = std::chrono::milliseconds(3000);
    return request;
}

class UpdateTls : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            ::unsetenv(name);
        }
    }
};

TEST_F(UpdateTls, CertificateForAnotherHostNameIsRefused) {
    test::HttpsServer good(test::test_pki());
    test::HttpsServer other(test::test_pki(), test::ServerKind::other_name);
    ASSERT_TRUE(good.running() && other.running());
    // Same authority, same key: only the name in the certificate differs.
    EXPECT_TRUE(https_get(request_to(good.url("version/0.3")), nullptr));
    EXPECT_FALSE(https_get(request_to(other.url("version/0.3")), nullptr));
    EXPECT_TRUE(other.requests().empty());
}

TEST_F(UpdateTls, ServerBelowTls12IsRefusedEvenWhereOpenSslAllowsIt) {
    test::HttpsServer legacy(test::test_pki(), test::ServerKind::legacy_tls);
    ASSERT_TRUE(legacy.running());
    test::TempDir dir;
    test::write_text(dir.path() / "openssl.cnf", R"(openssl_conf = init
[init]
ssl_conf = ssl
[ssl]
system_default = legacy
[legacy]
CipherString = DEFAULT:@SECLEVEL=0
MinProtocol = TLSv1
)");

    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    env.push_back("OPENSSL_CONF=" + (dir.path() / "openssl.cnf").string());
    env.push_back("TARN_TLS_TEST_URL=" + legacy.url("version/0.3"));
    env.push_back("TARN_TLS_TEST_CA=" + test::test_pki().ca.string());
    std::vector<char*> envp;
    for (auto& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe";
    char* argv[] = {exe.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the request succeeded over TLS 1.1";
    // Refused for its version, not for a cipher or signature the settings
    // above failed to allow: the client offered nothing below 1.2. The
    // server notes it on its own thread, maybe after the child has ended.
    for (int i = 0; i < 500 && legacy.requests().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(legacy.requests(), std::vector<std::string>{"tls-error\tUNSUPPORTED_PROTOCOL"});
}

}  // namespace
}  // namespace tarn::update
