#include "framework/state/framing.h"

#include "framework/log.h"
#include "framework/state/document.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>

namespace tarn::fw::state {
namespace {

void save_failed(std::string_view why) {
    std::string line = "Failed to save state: ";
    line += why;
    log::error(line);
}

void load_failed(std::string_view why) {
    std::string line = "Failed to load state: ";
    line += why;
    log::error(line);
}

void log_size(std::string_view what, std::size_t bytes) {
    std::string line(what);
    line += " (" + std::to_string(bytes) + " bytes)";
    log::trace(line);
}

std::optional<std::string> build_document(const ParamSet& params, std::string_view version) {
    try {
        return write_document(params, version);
    } catch (...) {
        return std::nullopt;
    }
}

// Repeats partial writes; false when the stream takes nothing (or claims to
// take more than it was given) before all bytes are in.
bool write_all(const WriteFn& write, const char* data, uint64_t size) {
    while (size > 0) {
        const int64_t n = write(data, size);
        if (n <= 0 || static_cast<uint64_t>(n) > size) return false;
        data += n;
        size -= static_cast<uint64_t>(n);
    }
    return true;
}

// The stream's bytes up to `length`, or fewer at its end. The buffer grows
// with what arrives, so a damaged length field costs no large allocation.
enum class ReadResult : uint8_t { ok, no_memory, error };
ReadResult read_up_to(const ReadFn& read, uint64_t length, std::string& out) {
    constexpr uint64_t first_chunk = 64 * 1024;
    uint64_t got = 0;
    while (got < length) {
        if (got == out.size()) {
            const uint64_t grown = std::min(length, std::max(first_chunk, 2 * got));
            try {
                out.resize(static_cast<std::size_t>(grown));
            } catch (const std::bad_alloc&) {
                return ReadResult::no_memory;
            }
        }
        const uint64_t room = out.size() - got;
        const int64_t n = read(out.data() + got, room);
        if (n == 0) break; // end of stream: what came is what there is
        if (n < 0 || static_cast<uint64_t>(n) > room) return ReadResult::error;
        got += static_cast<uint64_t>(n);
    }
    out.resize(static_cast<std::size_t>(got));
    return ReadResult::ok;
}

// Writes the document itself (after any framing) and logs the outcome.
bool write_body(const WriteFn& write, const std::string& document) {
    if (!write_all(write, document.data(), document.size())) {
        save_failed("Error or end of stream while writing the state buffer");
        return false;
    }
    log_size("Saved state", document.size());
    return true;
}

// The document's bytes, up to `length`; nullopt on failure. An allocation
// failure is always logged, a failing stream only when `read_error` is given.
std::optional<std::string> read_body(const ReadFn& read, uint64_t length,
                                     const char* read_error) {
    std::string bytes;
    switch (read_up_to(read, length, bytes)) {
    case ReadResult::ok:
        return bytes;
    case ReadResult::no_memory:
        load_failed("Failed to allocate buffer for state stream");
        return std::nullopt;
    case ReadResult::error:
        if (read_error != nullptr) load_failed(read_error);
        return std::nullopt;
    }
    return std::nullopt;
}

// Host-facing calls come through C function pointers: no exception (only
// std::bad_alloc is possible) may leave them.
template <class Body> bool guarded(Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return false;
    }
}

} // namespace

bool load_document(ParamSet& params, std::string_view bytes, const AppliedFn& applied) {
    std::optional<Document> document;
    try {
        document = parse_document(bytes);
    } catch (...) {
        return false;
    }
    if (!document) return false;
    apply_document(*document, params);
    if (applied) applied();
    log_size("Loaded state", bytes.size());
    return true;
}

bool save_clap(const ParamSet& params, std::string_view version, const WriteFn& write) {
    return guarded([&] {
        const std::optional<std::string> document = build_document(params, version);
        if (!document) {
            save_failed("Could not format as JSON");
            return false;
        }
        uint64_t length = document->size();
        char header[8];
        for (char& byte : header) {
            byte = static_cast<char>(length & 0xFF);
            length >>= 8;
        }
        if (!write_all(write, header, sizeof header)) {
            save_failed("Error or end of stream while writing the state length");
            return false;
        }
        return write_body(write, *document);
    });
}

bool load_clap(ParamSet& params, const ReadFn& read, const AppliedFn& applied) {
    return guarded([&] {
        unsigned char header[8];
        uint64_t got = 0;
        while (got < sizeof header) {
            const int64_t n = read(header + got, sizeof header - got);
            if (n <= 0 || static_cast<uint64_t>(n) > sizeof header - got) {
                load_failed("Error or end of stream while reading the state length");
                return false;
            }
            got += static_cast<uint64_t>(n);
        }
        uint64_t length = 0;
        for (int i = 7; i >= 0; --i)
            length = (length << 8) | header[i];
        if (length > max_state_bytes) {
            load_failed("Malformed length");
            return false;
        }
        const std::optional<std::string> bytes =
            read_body(read, length, "Error while reading the state buffer");
        return bytes && load_document(params, *bytes, applied);
    });
}

bool save_vst3(const ParamSet& params, std::string_view version, const Vst3Stream& stream) {
    return guarded([&] {
        const std::optional<std::string> document = build_document(params, version);
        if (!document) return false;
        // Partial writes are repeated and a refused write is reported, so a host
        // never stores a cut-off state believing it whole.
        const WriteFn write = [&stream](const void* data, uint64_t size) -> int64_t {
            const auto n =
                static_cast<int32_t>(std::min<uint64_t>(size, std::numeric_limits<int32_t>::max()));
            const std::optional<int32_t> written = stream.write(data, n);
            return written ? *written : -1;
        };
        return write_body(write, *document);
    });
}

bool save_whole(const ParamSet& params, std::string_view version, const StoreFn& store) {
    return guarded([&] {
        const std::optional<std::string> document = build_document(params, version);
        if (!document) {
            save_failed("Could not format as JSON");
            return false;
        }
        if (!store(*document)) {
            save_failed("The host did not take the state");
            return false;
        }
        log_size("Saved state", document->size());
        return true;
    });
}

bool load_vst3(ParamSet& params, const Vst3Stream& stream, const AppliedFn& applied) {
    return guarded([&] {
        const std::optional<int64_t> start = stream.tell();
        if (!start) return false;
        const std::optional<int64_t> end = stream.seek(0, SeekOrigin::end);
        if (!end) return false;
        const std::optional<int64_t> back = stream.seek(*start, SeekOrigin::set);
        if (!back || *back != *start) return false;
        // A stream that ends before its start, or holds more than any state, is
        // damaged; reading its size through 32 bits would wrap instead. A negative
        // position is no position (and end - start could overflow).
        if (*start < 0 || *end < *start ||
            static_cast<uint64_t>(*end - *start) > max_state_bytes) {
            load_failed("Malformed length");
            return false;
        }
        const ReadFn read = [&stream](void* data, uint64_t size) -> int64_t {
            const std::optional<int32_t> n = stream.read(data, static_cast<int32_t>(size));
            return n ? *n : -1;
        };
        const auto size = static_cast<uint64_t>(*end - *start);
        const std::optional<std::string> bytes = read_body(read, size, nullptr);
        // Fewer bytes than the stream's length: cut off, refused like a failed read.
        if (!bytes || bytes->size() != size) return false;
        return load_document(params, *bytes, applied);
    });
}

} // namespace tarn::fw::state
