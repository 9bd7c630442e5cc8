// CLAP state load over hostile bytes. The first byte sets how many bytes each
// read hands over (0: all asked for), so partial reads are exercised too.

#include "fuzz_state_common.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarn::fuzz::quiet_logger();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint64_t chunk = data[0] == 0 ? UINT64_MAX : data[0];
    const uint8_t* stream = data + 1;
    const size_t length = size - 1;

    size_t pos = 0;
    const tarn::fw::state::ReadFn read = [&](void* buffer, uint64_t want) -> int64_t {
        const size_t n = static_cast<size_t>(std::min<uint64_t>({want, chunk, length - pos}));
        std::memcpy(buffer, stream + pos, n);
        pos += n;
        return static_cast<int64_t>(n);
    };

    tarn::TarnParams params;
    const auto before = tarn::fuzz::snapshot(params);
    int applied = 0;
    const bool loaded = tarn::load_clap_state(params, read, [&] { ++applied; });
    if (applied != (loaded ? 1 : 0)) tarn::fuzz::fail("applied callback count");
    tarn::fuzz::check_load(loaded, params, before);
    return 0;
}
