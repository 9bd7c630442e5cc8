#pragma once
// What every control is handed besides its parameter: where its gestures go
// and the one value-entry field of the editor (at most one is open at once,
// since a click anywhere else closes it).

#include <array>
#include <cstdint>

namespace tarn::fw {
class GestureSink;
class Param;
}  // namespace tarn::fw

namespace tarn::editor {

// The open value-entry field of a knob; id 0 means none is open.
struct ValueField {
    std::uint32_t id = 0;          // the toolkit id of the knob whose field is open
    std::array<char, 64> text{};   // the text being edited, zero-terminated
};

struct ControlContext {
    fw::GestureSink& gestures;
    ValueField& field;
};

// One whole gesture: begin, one set of `normalized`, end. [main-thread]
void send_value(fw::GestureSink& gestures, fw::Param& p, float normalized);

}  // namespace tarn::editor
