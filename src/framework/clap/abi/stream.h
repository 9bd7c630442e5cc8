#pragma once
// Byte streams the host lends for saving and loading state.

#include "framework/clap/abi/base.h"

namespace tarn::fw::clap {

struct IStream {
    void* ctx = nullptr;
    // Bytes read (may be fewer than asked), 0 at the end, -1 on error.
    int64_t (*read)(const IStream* stream, void* buffer, uint64_t size);
};
static_assert(sizeof(IStream) == 16);

struct OStream {
    void* ctx = nullptr;
    // Bytes written (may be fewer than asked), -1 on error.
    int64_t (*write)(const OStream* stream, const void* buffer, uint64_t size);
};
static_assert(sizeof(OStream) == 16);

}  // namespace tarn::fw::clap
