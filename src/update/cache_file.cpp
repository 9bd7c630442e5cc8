#include "update/cache_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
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
        if (n < 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<CacheRecord> read_cache(const std::filesystem::path& dir) {
    std::ifstream in(dir / cache_file_name, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text;
    text.resize(max_cache_bytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad() || static_cast<std::size_t>(in.gcount()) > max_cache_bytes) {
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));

    const auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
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
    const int fd = ::mkstemp(temp.data());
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
