// VST3 state load over hostile bytes. The first byte picks failing stream
// calls (bits 0-2: tell, seek, read) and the bytes per read (bits 3-7, 0: all
// asked for); the second is where the host's position starts.

#include "fuzz_state_common.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarn::fuzz::quiet_logger();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t flags = data[0];
    const int32_t chunk = (flags >> 3) == 0 ? INT32_MAX : (flags >> 3);
    const auto* bytes = data + 2;
    const auto length = static_cast<int64_t>(size - 2);
    int64_t pos = std::min<int64_t>(data[1], length);

    using tarn::fw::state::SeekOrigin;
    tarn::fw::state::Vst3Stream stream;
    stream.tell = [&]() -> std::optional<int64_t> {
        if (flags & 1) return std::nullopt;
        return pos;
    };
    stream.seek = [&](int64_t offset, SeekOrigin origin) -> std::optional<int64_t> {
        if (flags & 2) return std::nullopt;
        const int64_t base = origin == SeekOrigin::set   ? 0
                             : origin == SeekOrigin::end ? length
                                                         : pos;
        if (base + offset < 0) return std::nullopt;
        pos = base + offset;
        return pos;
    };
    stream.read = [&](void* buffer, int32_t want) -> std::optional<int32_t> {
        if (flags & 4) return std::nullopt;
        const int64_t left = std::max<int64_t>(0, length - pos);
        const auto n = static_cast<int32_t>(std::min<int64_t>({want, chunk, left}));
        if (n > 0) std::memcpy(buffer, bytes + pos, static_cast<size_t>(n));
        pos += n;
        return n;
    };

    tarn::TarnParams params;
    const auto before = tarn::fuzz::snapshot(params);
    const bool loaded = tarn::load_vst3_state(params, stream);
    tarn::fuzz::check_load(loaded, params, before);
    return 0;
}
