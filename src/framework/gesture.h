#pragma once
// A user's change of one parameter, as the host must see it: begin, one or
// more values, end. The protocol layer turns it into automation the host
// records (CLAP gesture and value events; VST3 begin/perform/endEdit).

namespace tarn::fw {

class Param;

// Called from the editor's thread (the host's main thread) only.
class GestureSink {
public:
    virtual ~GestureSink() = default;
    // [main-thread]
    virtual void begin_gesture(Param& p) = 0;
    // Sets p's normalized value (clamped, as one word; a smoothed parameter's
    // ramp heads for it from the next block) and tells the host. [main-thread]
    virtual void perform(Param& p, float normalized) = 0;
    // [main-thread]
    virtual void end_gesture(Param& p) = 0;
};

}  // namespace tarn::fw
