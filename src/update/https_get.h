#pragma once
// One HTTPS GET through libcurl, with the safety settings fixed in code:
// the server's certificate and host name are always verified, TLS 1.2 is
// the oldest version spoken, only https:// is spoken, redirects are not
// followed, and the body is cut off while it arrives once it passes the limit.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

namespace tarn::update {

// Lets another thread stop a transfer at once: cancel() wakes the transfer's
// wait and makes it, and every later one, give up. Thread-safe.
class Cancellation {
public:
    void cancel();
    bool cancelled() const;

    // For https_get: registers the multi handle that cancel() wakes. False
    // when already cancelled, and nothing is registered.
    bool attach(void* multi);
    void detach();

private:
    mutable std::mutex mutex_;
    bool cancelled_ = false;   // set once, never cleared
    void* active_ = nullptr;   // the CURLM* of the transfer under way
};

struct HttpsRequest {
    std::string url;                      // https:// only
    std::string user_agent;               // the User-Agent header
    std::string ca_file;                  // PEM authorities; empty = the system's
    std::chrono::milliseconds timeout{10000};  // for the whole request
    std::size_t max_body = 16384;         // bytes; more fails the request
};

// Marks the loaded libcurl as never to be unloaded. A cancelled transfer
// leaves its name lookup to end on a thread of its own, running libcurl's
// code, possibly after the library that started it is gone. Call it once,
// before the first transfer that may be cancelled. [main-thread]
void keep_libcurl_mapped();

// The body of a 2xx answer; none on any failure, a cancellation included.
std::optional<std::string> https_get(const HttpsRequest& request, Cancellation* cancel);

}  // namespace tarn::update
