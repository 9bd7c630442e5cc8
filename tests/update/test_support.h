#pragma once
// Fixtures of the update-check tests: temporary folders, a throwaway
// certificate authority made with openssl, and the loopback HTTPS server
// (https_server.py) run as a child process that dies with its owner.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarn::update::test {

// A fresh folder under the system's temporary folder, removed with its
// contents on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Two authorities, a server certificate for 127.0.0.1 and localhost signed
// by the first, and one with the same key for another host name only.
// Empty paths when openssl failed.
struct TestPki {
    std::filesystem::path ca;          // the server's authority
    std::filesystem::path other_ca;    // an authority that signed nothing of ours
    std::filesystem::path cert;        // server certificate
    std::filesystem::path other_name;  // for "other.invalid", signed by `ca`
    std::filesystem::path key;         // the private key of both
};
// Made once per process.
const TestPki& test_pki();

// How the loopback server presents itself.
enum class ServerKind {
    good,        // `cert`, TLS 1.2 and later
    other_name,  // the certificate for another host name
    legacy_tls,  // `cert`, but TLS 1.1 at most; logs each refused handshake
};

class HttpsServer {
public:
    explicit HttpsServer(const TestPki& pki, ServerKind kind = ServerKind::good);
    ~HttpsServer();  // kills the child and waits for it
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    bool running() const { return port_ != 0; }
    // "https://127.0.0.1:<port>/<route>", the base URL whose answers
    // `route` chooses (see https_server.py).
    std::string url(std::string_view route) const;
    // One "path<TAB>user-agent" line per request received so far (and, for
    // legacy_tls, one "tls-error<TAB>reason" line per refused handshake).
    std::vector<std::string> requests() const;

private:
    TempDir dir_;
    pid_t child_ = -1;
    int port_ = 0;
};

// A loopback URL on a port where nothing listens.
std::string url_without_server();

// The whole file as text; empty when it cannot be read.
std::string read_text(const std::filesystem::path& file);
void write_text(const std::filesystem::path& file, std::string_view text);

}  // namespace tarn::update::test
