#include "framework/editor/display_probe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace tarn::fw {
namespace {

using Clock = std::chrono::steady_clock;

struct DisplayName {
    std::string host;  // empty or "unix": the local socket
    int number = 0;
};

std::optional<DisplayName> parse(const char* name) {
    if (name == nullptr) return std::nullopt;
    const std::string text(name);
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 >= text.size()) return std::nullopt;
    DisplayName d{text.substr(0, colon), 0};
    std::size_t i = colon + 1;
    for (; i < text.size() && text[i] != '.'; ++i) {
        if (text[i] < '0' || text[i] > '9' || d.number > 9999) return std::nullopt;
        d.number = d.number * 10 + (text[i] - '0');
    }
    return d;
}

int milliseconds_left(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for events on fd until the deadline.
bool wait_for(int fd, short events, Clock::time_point deadline) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = poll(&p, 1, milliseconds_left(deadline));
        if (r > 0) return (p.revents & events) != 0;
        if (r == 0 || errno != EINTR) return false;
    }
}

// Non-blocking connect, finished within the deadline. Takes fd.
int finish_connect(int fd, const sockaddr* addr, socklen_t len, Clock::time_point deadline) {
    if (connect(fd, addr, len) != 0) {
        int error = 0;
        socklen_t size = sizeof error;
        if (errno != EINPROGRESS || !wait_for(fd, POLLOUT, deadline) ||
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
            close(fd);
            return -1;
        }
    }
    return fd;
}

int connect_local(int number, Clock::time_point deadline) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    // The abstract socket first (what X servers on Linux also listen on), then the file.
    for (const bool abstract : {true, false}) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        std::memcpy(addr.sun_path + offset, path.data(), path.size());
        const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        const int connected = finish_connect(fd, reinterpret_cast<sockaddr*>(&addr), len, deadline);
        if (connected >= 0) return connected;
    }
    return -1;
}

int connect_tcp(const std::string& host, int number, Clock::time_point deadline) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(6000 + number);
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
        const int s = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (s >= 0) fd = finish_connect(s, a->ai_addr, a->ai_addrlen, deadline);
    }
    freeaddrinfo(found);
    return fd;
}

}  // namespace

bool x_server_answers(const char* display_name, std::chrono::milliseconds timeout) {
    const std::optional<DisplayName> d = parse(display_name);
    if (!d) return false;
    const Clock::time_point deadline = Clock::now() + timeout;
    const bool local = d->host.empty() || d->host == "unix";
    const int fd = local ? connect_local(d->number, deadline) : connect_tcp(d->host, d->number, deadline);
    if (fd < 0) return false;
    // Connection setup: little-endian, protocol 11.0, no authorisation.
    const uint8_t setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    bool answered = send(fd, setup, sizeof setup, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof setup) &&
                    wait_for(fd, POLLIN, deadline);
    if (answered) {
        uint8_t status = 0xff;
        answered = recv(fd, &status, 1, 0) == 1 && status <= 2;  // failed, success, authenticate
    }
    close(fd);
    return answered;
}

}  // namespace tarn::fw
