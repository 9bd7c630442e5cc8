#include "test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace tarn::update::test {

TempDir::TempDir() {
    std::string name = (std::filesystem::temp_directory_path() / "tarn-update-XXXXXX").string();
    if (::mkdtemp(name.data()) != nullptr) {
        path_ = name;
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) {
        std::filesystem::remove_all(path_, ignored);
    }
}

std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const std::filesystem::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary) << text;
}

namespace {

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

constexpr std::string_view pki_config = R"(
[req]
distinguished_name = dn
prompt = no
[dn]
CN = Tarn test
[ca]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[server]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1,DNS:localhost
authorityKeyIdentifier = keyid
[other_name]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = DNS:other.invalid
authorityKeyIdentifier = keyid
)";

TestPki make_pki(const std::filesystem::path& dir) {
    const std::string d = dir.string() + "/";
    const std::string openssl = std::string(TARN_TEST_OPENSSL) + " ";
    const std::string new_key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    write_text(dir / "pki.cnf", pki_config);
    auto make_ca = [&](const std::string& name) {
        return run(openssl + "req -x509 -config " + d + "pki.cnf -extensions ca" + new_key + " -days 2 -keyout " +
                   d + name + ".key -out " + d + name + ".pem");
    };
    auto sign = [&](const std::string& extensions) {
        return run(openssl + "x509 -req -in " + d + "server.csr -CA " + d + "ca.pem -CAkey " + d +
                   "ca.key -CAcreateserial -days 2 -extfile " + d + "pki.cnf -extensions " + extensions +
                   " -out " + d + extensions + ".pem");
    };
    const bool ok = make_ca("ca") && make_ca("other_ca") &&
                    run(openssl + "req -new -config " + d + "pki.cnf" + new_key + " -keyout " + d +
                        "server.key -out " + d + "server.csr") &&
                    sign("server") && sign("other_name");
    if (!ok) {
        return {};
    }
    return {dir / "ca.pem", dir / "other_ca.pem", dir / "server.pem", dir / "other_name.pem", dir / "server.key"};
}

// Reads the port line the server prints once it listens.
int read_port(int fd) {
    std::string line;
    for (int waited_ms = 0; waited_ms < 10000 && line.find('\n') == std::string::npos;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) {
            waited_ms += 100;
            continue;
        }
        char buffer[64];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return 0;  // the server died
        }
        line.append(buffer, static_cast<std::size_t>(n));
    }
    return std::atoi(line.c_str());
}

}  // namespace

const TestPki& test_pki() {
    static const TempDir dir;
    static const TestPki pki = make_pki(dir.path());
    return pki;
}

HttpsServer::HttpsServer(const TestPki& pki, ServerKind kind) {
    if (pki.cert.empty()) {
        return;
    }
    const std::string log = (dir_.path() / "requests.log").string();
    write_text(log, "");
    int out[2];
    if (::pipe(out) != 0) {
        return;
    }
    const std::string python = TARN_TEST_PYTHON, script = TARN_TEST_SERVER_SCRIPT;
    const std::string cert = (kind == ServerKind::other_name ? pki.other_name : pki.cert).string();
    const std::string key = pki.key.string();
    const char* argv[] = {python.c_str(), script.c_str(), cert.c_str(), key.c_str(), log.c_str(),
                          kind == ServerKind::legacy_tls ? "legacy" : nullptr, nullptr};
    child_ = ::fork();
    if (child_ == 0) {
        // Dies with the test, even when the test crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execv(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(out[1]);
    if (child_ > 0) {
        port_ = read_port(out[0]);
    }
    ::close(out[0]);
}

HttpsServer::~HttpsServer() {
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
}

std::string HttpsServer::url(std::string_view route) const {
    return "https://127.0.0.1:" + std::to_string(port_) + "/" + std::string(route);
}

std::vector<std::string> HttpsServer::requests() const {
    std::vector<std::string> lines;
    std::istringstream in(read_text(dir_.path() / "requests.log"));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string url_without_server() {
    // Bind a free port and close it again: connecting there is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 1;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return "https://127.0.0.1:" + std::to_string(port);
}

}  // namespace tarn::update::test
