#pragma once
// Saved state through the hosts' streams, with the messages the logs show.
//
// CLAP: an 8-byte little-endian length, then the document; nothing after.
// VST3: the document alone, from the stream's position to its end.
// The protocol layers glue their stream structs to these callbacks.
// [main-thread]; neither direction throws or takes a lock the audio thread
// uses.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tarn::fw {
class ParamSet;
}

namespace tarn::fw::state {

// Largest document a load accepts (256 MiB); ours is a few hundred bytes.
inline constexpr uint64_t max_state_bytes = 0x1000'0000;

// CLAP stream calls: bytes moved, fewer than asked allowed; 0 at the end of
// the stream; below 0 on error.
using ReadFn = std::function<int64_t(void* buffer, uint64_t size)>;
using WriteFn = std::function<int64_t(const void* buffer, uint64_t size)>;

// Runs after a loaded document was applied: the protocol layer tells the
// plug-in (PluginInstance::state_loaded) and, under CLAP, asks the host to
// rescan all parameter values. May be empty.
using AppliedFn = std::function<void()>;

// True when the whole framed document was written.
bool save_clap(const ParamSet& params, std::string_view version, const WriteFn& write);
// True when a document was read and applied; on false nothing has changed.
bool load_clap(ParamSet& params, const ReadFn& read, const AppliedFn& applied);

// IBStream's seek origins, with its values.
enum class SeekOrigin : int32_t { set = 0, current = 1, end = 2 };

// A VST3 IBStream: each call answers nullopt when the host reports an error.
struct Vst3Stream {
    std::function<std::optional<int64_t>()> tell; // current position
    // Moves and answers the new position.
    std::function<std::optional<int64_t>(int64_t offset, SeekOrigin origin)> seek;
    // Bytes read or written (may be fewer than asked; 0 at the end).
    std::function<std::optional<int32_t>(void* buffer, int32_t size)> read;
    std::function<std::optional<int32_t>(const void* buffer, int32_t size)> write;
};

// Writes the document alone; true when all of it was written (save needs
// only `write`).
bool save_vst3(const ParamSet& params, std::string_view version, const Vst3Stream& stream);
// Reads from the current position to the end of the stream (load needs
// tell, seek and read). On false nothing has changed.
bool load_vst3(ParamSet& params, const Vst3Stream& stream, const AppliedFn& applied);

// LV2 state: the document handed over whole, the host keeping its own copy.
// `store` answers whether the host took it. True when it did.
using StoreFn = std::function<bool(std::string_view document)>;
bool save_whole(const ParamSet& params, std::string_view version, const StoreFn& store);

// Parses and applies one document, then runs `applied` and logs its size.
// False, with nothing changed, when the document is refused.
bool load_document(ParamSet& params, std::string_view bytes, const AppliedFn& applied);

} // namespace tarn::fw::state
