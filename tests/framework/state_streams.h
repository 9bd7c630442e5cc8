#pragma once
// Host streams over byte buffers, and a record of what the logger was told,
// for the saved-state tests.

#include "framework/log.h"
#include "framework/state/framing.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tarn::test {

// A CLAP output stream: takes at most `chunk` bytes per call and refuses
// everything once `capacity` bytes are in.
struct SinkStream {
    std::string bytes{};
    uint64_t chunk = UINT64_MAX;
    uint64_t capacity = UINT64_MAX;

    fw::state::WriteFn writer() {
        return [this](const void* data, uint64_t size) -> int64_t {
            const uint64_t n = std::min({size, chunk, capacity - bytes.size()});
            if (n == 0) return -1;
            bytes.append(static_cast<const char*>(data), n);
            return static_cast<int64_t>(n);
        };
    }
};

// A CLAP input stream: gives at most `chunk` bytes per call; a call that
// starts at `fail_at` or later reports an error.
struct SourceStream {
    std::string bytes{};
    uint64_t chunk = UINT64_MAX;
    uint64_t fail_at = UINT64_MAX;
    uint64_t pos = 0;

    fw::state::ReadFn reader() {
        return [this](void* data, uint64_t size) -> int64_t {
            if (pos >= fail_at) return -1;
            const uint64_t n = std::min({size, chunk, bytes.size() - pos});
            std::memcpy(data, bytes.data() + pos, n);
            pos += n;
            return static_cast<int64_t>(n);
        };
    }
};

// The 8-byte little-endian length, then `body`.
inline std::string clap_framed(uint64_t length, std::string_view body) {
    std::string out;
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    out.append(body);
    return out;
}

// A VST3 IBStream over a buffer, with calls that can be made to fail.
struct MemoryStream {
    std::string bytes{};
    int64_t pos = 0;
    int32_t chunk = INT32_MAX; // most bytes moved per read or write
    bool fail_tell = false;
    bool fail_seek = false;
    bool fail_read = false;
    bool fail_write = false;
    // Reads stop at this position, short of the length that seek reports.
    int64_t readable = INT64_MAX;

    fw::state::Vst3Stream stream() {
        using fw::state::SeekOrigin;
        fw::state::Vst3Stream s;
        s.tell = [this]() -> std::optional<int64_t> {
            if (fail_tell) return std::nullopt;
            return pos;
        };
        s.seek = [this](int64_t offset, SeekOrigin origin) -> std::optional<int64_t> {
            if (fail_seek) return std::nullopt;
            const int64_t base = origin == SeekOrigin::set ? 0
                                 : origin == SeekOrigin::current
                                     ? pos
                                     : static_cast<int64_t>(bytes.size());
            pos = base + offset;
            return pos;
        };
        s.read = [this](void* data, int32_t size) -> std::optional<int32_t> {
            if (fail_read) return std::nullopt;
            const int64_t end = std::min(static_cast<int64_t>(bytes.size()), readable);
            const int64_t left = std::max<int64_t>(0, end - pos);
            const auto n = static_cast<int32_t>(std::min<int64_t>({size, chunk, left}));
            std::memcpy(data, bytes.data() + pos, static_cast<std::size_t>(n));
            pos += n;
            return n;
        };
        s.write = [this](const void* data, int32_t size) -> std::optional<int32_t> {
            if (fail_write) return std::nullopt;
            const int32_t n = std::min(size, chunk);
            bytes.resize(static_cast<std::size_t>(pos));
            bytes.append(static_cast<const char*>(data), static_cast<std::size_t>(n));
            pos += n;
            return n;
        };
        return s;
    }
};

// Every line logged while it lives, by level.
class LogRecord {
  public:
    LogRecord() {
        fw::log::set_tap([this](fw::log::Level level, std::string_view text) {
            (level == fw::log::Level::error ? errors : traces).emplace_back(text);
        });
    }
    ~LogRecord() { fw::log::set_tap({}); }
    LogRecord(const LogRecord&) = delete;
    LogRecord& operator=(const LogRecord&) = delete;

    std::vector<std::string> errors;
    std::vector<std::string> traces;
};

} // namespace tarn::test
