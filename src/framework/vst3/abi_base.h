#pragma once
// The VST3 binary interface, base part: scalar types, result codes, interface
// ids and the reference-counted root interface, as a Linux x86-64 host and
// plug-in see them. Written from the published interface documentation.
//
// Every interface is a struct whose only member is a pointer to its table of
// function pointers ("vtbl"); the first argument of every function is the
// interface pointer itself. A derived interface's table begins with its base
// interface's table, so the FUnknown functions always sit at the same place.
// Structs use the natural x86-64 alignment: on Linux the interface packs
// nothing.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tarn::fw::vst3 {

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using TBool = uint8_t;
using char8 = char;
using char16 = char16_t;
using TChar = char16_t;
using String128 = char16_t[128];
using FIDString = const char*;  // zero-terminated ASCII id

// Result codes. Off Windows the interface is not COM-compatible, so these are
// small integers rather than HRESULTs.
using tresult = int32_t;
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = kResultOk;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;

// A 16-byte class or interface id. Ids are published as four 32-bit words;
// off Windows each word is stored most significant byte first, in order.
struct Uid {
    uint8_t bytes[16] = {};

    static constexpr Uid of(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
        Uid u;
        const uint32_t words[4] = {w0, w1, w2, w3};
        for (int w = 0; w < 4; ++w)
            for (int b = 0; b < 4; ++b)
                u.bytes[w * 4 + b] = static_cast<uint8_t>(words[w] >> (24 - 8 * b));
        return u;
    }
    // Compares with the 16 bytes a host passes (a TUID decays to a pointer).
    bool matches(const void* raw) const { return raw && std::memcmp(bytes, raw, 16) == 0; }
};
static_assert(sizeof(Uid) == 16);

// What a TUID parameter is at the binary level.
using TuidPtr = const uint8_t*;

// ---------------------------------------------------------------------------
// FUnknown: reference counting and interface lookup, the base of everything.
struct FUnknownVtbl {
    // Writes a new reference to the interface iid into *obj (and adds a
    // reference), or null with kNoInterface.
    tresult (*query_interface)(void* self, TuidPtr iid, void** obj);
    uint32_t (*add_ref)(void* self);   // returns the new count
    uint32_t (*release)(void* self);   // returns the new count; 0 destroyed it
};
struct FUnknown {
    const FUnknownVtbl* vtbl;
    static constexpr Uid iid = Uid::of(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
};
static_assert(sizeof(FUnknownVtbl) == 3 * sizeof(void*));

// The FUnknown table at the start of any interface's table.
template <class Interface>
const FUnknownVtbl& unknown_of(const Interface* itf) {
    return *reinterpret_cast<const FUnknownVtbl*>(itf->vtbl);
}

// ---------------------------------------------------------------------------
// IPluginBase: the first and last call a host makes on a component or
// controller. [main-thread]
struct IPluginBaseVtbl {
    FUnknownVtbl unknown;
    tresult (*initialize)(void* self, FUnknown* context);  // context: the host
    tresult (*terminate)(void* self);
};
struct IPluginBase {
    const IPluginBaseVtbl* vtbl;
    static constexpr Uid iid = Uid::of(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
};
static_assert(sizeof(IPluginBaseVtbl) == 5 * sizeof(void*));

// ---------------------------------------------------------------------------
// IBStream: the host's byte stream for saved states. [main-thread]
inline constexpr int32_t kIBSeekSet = 0;  // from the stream's start
inline constexpr int32_t kIBSeekCur = 1;  // from the current position
inline constexpr int32_t kIBSeekEnd = 2;  // from the stream's end

struct IBStreamVtbl {
    FUnknownVtbl unknown;
    // The out-counts may be null.
    tresult (*read)(void* self, void* buffer, int32_t num_bytes, int32_t* num_read);
    tresult (*write)(void* self, void* buffer, int32_t num_bytes, int32_t* num_written);
    tresult (*seek)(void* self, int64_t pos, int32_t mode, int64_t* result);
    tresult (*tell)(void* self, int64_t* pos);
};
struct IBStream {
    const IBStreamVtbl* vtbl;
    static constexpr Uid iid = Uid::of(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
};
static_assert(sizeof(IBStreamVtbl) == 7 * sizeof(void*));

}  // namespace tarn::fw::vst3
