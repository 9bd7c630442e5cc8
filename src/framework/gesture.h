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
    virtual void begin_gesture(Param& p) = 0;
    // Sets p's normalized value (clamped; a smoothed parameter gets a new
    // target) and tells the host.
    virtual void perform(Param& p, float normalized) = 0;
    virtual void end_gesture(Param& p) = 0;
};

}  // namespace tarn::fw
