#pragma once

#include "dsp/choices.h"
#include "framework/editor/window_state.h"
#include "framework/params/choice_param.h"
#include "framework/params/float_param.h"
#include "framework/params/param_set.h"
#include "framework/params/toggle_param.h"
#include "plugin/param_choices.h"

#include <memory>

namespace tarn {

// Tarn's twenty host parameters, in the order hosts enumerate them, plus the editor
// window record. Built once with every default; shared by the host wrappers, the audio
// thread and the editor. Members are named after the parameter ids.
//
// Threads: values are read and written as fw::Param describes ([thread-safe], one word
// per value); the drive smoother belongs to the audio thread (follow_values() at the
// start of each block).
class TarnParams : public fw::ParamSet {
public:
    TarnParams();
    static std::shared_ptr<TarnParams> create();

    fw::EditorWindowState& editor_window() { return editor_window_; }
    const fw::EditorWindowState& editor_window() const { return editor_window_; }

    // Effective choices as their types. [thread-safe]
    StageMode stage_mode() const { return mode.as<StageMode>(); }
    dsp::SaturatorLaw saturator_law() const { return law.as<dsp::SaturatorLaw>(); }
    DetectorKind detector_kind() const { return detector.as<DetectorKind>(); }
    dsp::ResidualTopology residual_topology() const {
        return topology.as<dsp::ResidualTopology>();
    }
    ListenSource listen_source() const { return listen.as<ListenSource>(); }

private:
    fw::EditorWindowState editor_window_;  // created before the parameters; not saved

public:
    fw::ChoiceParam mode;        // stage: "Saturator" / "Residual"
    fw::FloatParam drive;        // dB, smoothed over 20 ms
    fw::FloatParam threshold;    // dB
    fw::FloatParam buffer;       // dB between threshold and ceiling
    fw::ChoiceParam law;         // saturator law
    fw::FloatParam asymmetry;    // %
    fw::FloatParam output;       // dB
    fw::ToggleParam out_follow;  // output gain follows -buffer
    fw::ToggleParam env_on;      // envelope limiter on
    fw::ChoiceParam detector;    // "Peak hold" / "Per band"
    fw::FloatParam attack;       // ms
    fw::FloatParam release;      // ms
    fw::FloatParam hold;         // ms
    fw::FloatParam periods;      // band release, in periods
    fw::ChoiceParam topology;    // residual branch layout
    fw::FloatParam cutoff1;      // Hz
    fw::FloatParam cutoff2;      // Hz
    fw::FloatParam step;         // dB between cascade thresholds
    fw::ChoiceParam listen;      // "Output" / "Removed"
    fw::ToggleParam bypass;      // the host's bypass switch
};

} // namespace tarn
