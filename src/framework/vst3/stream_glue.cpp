#include "framework/vst3/stream_glue.h"

namespace tarn::fw::vst3 {

state::Vst3Stream stream_glue(IBStream* stream) {
    state::Vst3Stream glue;
    glue.tell = [stream]() -> std::optional<int64_t> {
        int64_t pos = 0;
        if (stream->vtbl->tell(stream, &pos) != kResultOk) return std::nullopt;
        return pos;
    };
    glue.seek = [stream](int64_t offset, state::SeekOrigin origin) -> std::optional<int64_t> {
        int64_t pos = 0;
        if (stream->vtbl->seek(stream, offset, static_cast<int32_t>(origin), &pos) != kResultOk)
            return std::nullopt;
        return pos;
    };
    // Streams may answer kResultFalse with a short count at their end; the
    // count is what matters then. Any other result is an error.
    glue.read = [stream](void* buffer, int32_t size) -> std::optional<int32_t> {
        int32_t n = 0;
        const tresult r = stream->vtbl->read(stream, buffer, size, &n);
        if ((r != kResultOk && r != kResultFalse) || n < 0 || n > size) return std::nullopt;
        return n;
    };
    glue.write = [stream](const void* buffer, int32_t size) -> std::optional<int32_t> {
        int32_t n = 0;
        // IBStream::write takes a non-const buffer but only reads it.
        const tresult r = stream->vtbl->write(stream, const_cast<void*>(buffer), size, &n);
        if ((r != kResultOk && r != kResultFalse) || n < 0 || n > size) return std::nullopt;
        return n;
    };
    return glue;
}

}  // namespace tarn::fw::vst3
