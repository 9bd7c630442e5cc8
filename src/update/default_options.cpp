#include <chrono>
#include <cstdlib>

#include "update/check_options.h"

namespace tarn::update {
namespace {

// A relative or empty value would put the cache below whatever folder the
// host happens to run in, so only an absolute path counts.
std::optional<std::filesystem::path> absolute_dir(const char* value) {
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    std::filesystem::path dir(value);
    if (!dir.is_absolute()) {
        return std::nullopt;
    }
    return dir;
}

}  // namespace

std::optional<std::filesystem::path> cache_folder(const std::function<const char*(const char*)>& env) {
#ifdef __APPLE__
    const auto base = absolute_dir(env("HOME"));
    if (!base) {
        return std::nullopt;
    }
    return *base / "Library" / "Application Support" / "Orvo Labs" / "Tarn";
#else
    // XDG base directories: the cache home, or ~/.cache when it is not set.
    auto base = absolute_dir(env("XDG_CACHE_HOME"));
    if (!base) {
        const auto home = absolute_dir(env("HOME"));
        if (!home) {
            return std::nullopt;
        }
        base = *home / ".cache";
    }
    return *base / "Orvo Labs" / "Tarn";
#endif
}

CheckOptions default_check_options() {
    CheckOptions options;
    options.now = [] {
        const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
        // floor, so that a moment before the epoch is negative, not 0
        return static_cast<std::int64_t>(std::chrono::floor<std::chrono::seconds>(since_epoch).count());
    };
    options.cache_dir = cache_folder([](const char* name) { return std::getenv(name); });
    options.base_url = std::string("https://") + TARN_WEB_HOST;
    return options;
}

}  // namespace tarn::update
