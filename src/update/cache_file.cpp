#include "update/cache_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <system_error>

namespace tarn::update {
namespace {

// Far more than the two members ever need; a bigger file is not ours.
constexpr std::size_t max_cache_bytes = 65536;

bool write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno != EINTR) {
            return false;
        }
        done += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    return true;
}

// Up to `limit` bytes; none on a read error or when the file holds more.
std::optional<std::string> read_at_most(int fd, std::size_t limit) {
    std::string text(limit + 1, '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        done += static_cast<std::size_t>(n);
    }
    if (done > limit) {
        return std::nullopt;
    }
    text.resize(done);
    return text;
}

// The file's text, or none unless `path` is a regular file of at most
// max_cache_bytes. Without O_NONBLOCK a FIFO would block the open until a
// writer came, and without O_NOFOLLOW a link could point anywhere.
std::optional<std::string> read_regular_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    std::optional<std::string> text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        text = read_at_most(fd, max_cache_bytes);
    }
    ::close(fd);
    return text;
}

}  // namespace

std::optional<CacheRecord> read_cache(const std::filesystem::path& dir) {
    const auto text = read_regular_file(dir / cache_file_name);
    if (!text) {
        return std::nullopt;
    }
    const auto json = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) {
        return std::nullopt;  // also a parse failure, which gives "discarded"
    }
    CacheRecord record;
    if (const auto it = json.find("checked"); it != json.end() && it->is_number_unsigned()) {
        record.checked = it->get<std::uint64_t>();
    }
    if (const auto it = json.find("latest"); it != json.end() && it->is_string()) {
        record.latest = it->get<std::string>();
    }
    return record;
}

std::string cache_text(std::uint64_t checked, const std::optional<std::string>& latest) {
    nlohmann::ordered_json json;
    json["checked"] = checked;
    json["latest"] = latest ? nlohmann::ordered_json(*latest) : nlohmann::ordered_json(nullptr);
    // Replace, not throw, should a cached text ever hold invalid UTF-8.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void write_cache(const std::filesystem::path& dir, std::uint64_t checked,
                 const std::optional<std::string>& latest) {
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);

    const std::filesystem::path target = dir / cache_file_name;
    std::string temp = (dir / (std::string(cache_file_name) + ".XXXXXX")).string();
    // Close-on-exec, so that a process the host starts meanwhile inherits
    // nothing; the rename replaces a link at the target, never follows it.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    // fsync before the rename: after a power cut the file is then either the
    // old one or the new one, never an empty one.
    const bool written = write_all(fd, cache_text(checked, latest)) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
    }
}

}  // namespace tarn::update
