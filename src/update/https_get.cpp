#include "update/https_get.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <memory>

namespace tarn::update {

void Cancellation::cancel() {
    const std::lock_guard lock(mutex_);
    cancelled_ = true;
    if (active_ != nullptr) {
        curl_multi_wakeup(static_cast<CURLM*>(active_));  // safe from any thread
    }
}

bool Cancellation::cancelled() const {
    const std::lock_guard lock(mutex_);
    return cancelled_;
}

bool Cancellation::attach(void* multi) {
    const std::lock_guard lock(mutex_);
    if (cancelled_) {
        return false;
    }
    active_ = multi;
    return true;
}

void Cancellation::detach() {
    const std::lock_guard lock(mutex_);
    active_ = nullptr;
}

namespace {

struct Body {
    std::string text;
    std::size_t limit = 0;
};

// Refusing the chunk that would pass the limit aborts the transfer, so an
// endless answer never fills memory.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& body = *static_cast<Body*>(user);
    const std::size_t bytes = size * count;
    if (bytes > body.limit - body.text.size()) {
        return 0;
    }
    body.text.append(data, bytes);
    return bytes;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

bool configure(CURL* easy, const HttpsRequest& request, Body& body) {
    const long timeout_ms = static_cast<long>(request.timeout.count());
    bool ok = true;
    auto set = [&](CURLoption option, auto value) { ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK; };
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    // Never below TLS 1.2, whatever the system's OpenSSL settings allow.
    set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!request.ca_file.empty()) {
        set(CURLOPT_CAINFO, request.ca_file.c_str());
    }
    set(CURLOPT_USERAGENT, request.user_agent.c_str());
    set(CURLOPT_TIMEOUT_MS, timeout_ms);
    set(CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
    // Signals belong to the host; libcurl must not install handlers for them.
    set(CURLOPT_NOSIGNAL, 1L);
    // A cancelled transfer leaves a name lookup under way to finish on its
    // own thread instead of waiting for it: the unload must not wait for a
    // resolver that never answers. keep_libcurl_mapped keeps that thread's
    // code in memory.
    set(CURLOPT_QUICK_EXIT, 1L);
    // Refuses an announced oversized body before it arrives; on_body catches
    // an unannounced one.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_body));
    set(CURLOPT_WRITEFUNCTION, &on_body);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&body));
    return ok;
}

}  // namespace

void keep_libcurl_mapped() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&curl_easy_init), &info) != 0 && info.dli_fname != nullptr) {
        // Never closed: this reference is the pin.
        (void)::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

std::optional<std::string> https_get(const HttpsRequest& request, Cancellation* cancel) {
    const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    const std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    Body body;
    body.limit = request.max_body;
    if (!easy || !multi || !configure(easy.get(), request, body)) {
        return std::nullopt;
    }
    if (curl_multi_add_handle(multi.get(), easy.get()) != CURLM_OK) {
        return std::nullopt;
    }
    // The multi interface, so that a cancellation from another thread ends
    // the wait at once instead of at libcurl's next progress tick.
    bool stopped = cancel != nullptr && !cancel->attach(multi.get());
    int running = 1;
    while (!stopped) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK || running == 0) {
            break;
        }
        // libcurl's own deadline (the time-out) bounds this wait as well.
        if (curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr) != CURLM_OK) {
            stopped = true;
        }
        stopped = stopped || (cancel != nullptr && cancel->cancelled());
    }
    if (cancel != nullptr) {
        cancel->detach();
    }

    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    int queued = 0;
    while (!stopped && running == 0) {
        CURLMsg* message = curl_multi_info_read(multi.get(), &queued);
        if (message == nullptr) {
            break;
        }
        if (message->msg == CURLMSG_DONE) {
            result = message->data.result;
        }
    }
    curl_multi_remove_handle(multi.get(), easy.get());
    if (result != CURLE_OK) {
        return std::nullopt;
    }
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
        return std::nullopt;
    }
    return std::move(body.text);
}

}  // namespace tarn::update
