#include <nlohmann/json.hpp>

#include "update/cache_file.h"
#include "update/check_options.h"
#include "update/https_get.h"
#include "update/update_check.h"
#include "update/version.h"

namespace tarn::update {
namespace {

constexpr std::uint64_t max_fresh_age = 86399;  // seconds: anything younger than a day
constexpr const char* endpoint_path = "/downloads/tarn/latest.json";

// The server's latest version, trimmed; none unless the answer is a JSON
// object whose "version" string is a version number.
std::optional<std::string> ask_server(const CheckOptions& options, Cancellation* cancel) {
    HttpsRequest request;
    request.url = options.base_url + endpoint_path;
    request.user_agent = std::string("Tarn/") + TARN_VERSION;
    request.ca_file = options.ca_file;
    request.timeout = options.timeout;
    const auto body = https_get(request, cancel);
    if (!body) {
        return std::nullopt;
    }
    // The parser also rejects text that is not UTF-8.
    const auto json = nlohmann::json::parse(*body, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto it = json.find("version");
    if (it == json.end() || !it->is_string()) {
        return std::nullopt;
    }
    const std::string_view version = trim_space(it->get_ref<const std::string&>());
    if (!parse_version(version)) {
        return std::nullopt;
    }
    return std::string(version);
}

}  // namespace

std::optional<std::string> check_for_update(const CheckOptions& options, Cancellation* cancel) {
    const std::int64_t clock = options.now ? options.now() : -1;
    if (clock < 0) {
        return std::nullopt;  // a clock before the epoch: touch nothing
    }
    const auto now = static_cast<std::uint64_t>(clock);

    std::optional<CacheRecord> cache;
    if (options.cache_dir) {
        cache = read_cache(*options.cache_dir);
    }
    if (cache) {
        // A "checked" in the future counts as just now; a missing one as
        // the epoch, so the cache is stale.
        const std::uint64_t checked = cache->checked.value_or(0);
        const std::uint64_t age = checked >= now ? 0 : now - checked;
        if (age <= max_fresh_age) {
            return cache->latest;
        }
    }

    auto result = ask_server(options, cancel);
    if (!result && cache) {
        result = cache->latest;
    }
    // Also after a failed request, so that an offline machine asks once a
    // day rather than at every editor open.
    if (options.cache_dir && !(cancel != nullptr && cancel->cancelled())) {
        write_cache(*options.cache_dir, now, result);
    }
    return result;
}

}  // namespace tarn::update
