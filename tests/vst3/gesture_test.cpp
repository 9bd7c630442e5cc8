// The editor's gestures reach a VST3 host as beginEdit / performEdit /
// endEdit on the component handler it set. The layer is driven in-process
// with a small plug-in of its own, since nothing outside the binary can
// make a gesture.
#include <gtest/gtest.h>

#include <memory>

#include "framework/params/float_param.h"
#include "framework/params/param_set.h"
#include "framework/params/toggle_param.h"
#include "framework/vst3/plugin.h"
#include "vst3/host.h"

namespace {

namespace fw = tarn::fw;

class TwoParams : public fw::ParamSet {
public:
    TwoParams() {
        add(gain);
        add(bypass);
    }
    fw::FloatParam gain{fw::FloatParamInfo{"gain", "Gain", 0.0f, fw::FloatRange::linear(-10.0f, 10.0f), 0.5f, " dB"}};
    fw::ToggleParam bypass{"bypass", "Bypass", false, true};
};

// Keeps the sink the layer hands over, as an editor would.
class Recorder final : public fw::PluginInstance {
public:
    fw::ParamSet& params() override { return set; }
    void activate(double, uint32_t) override {}
    void deactivate() override {}
    void reset() override {}
    void process(float* const*, uint32_t, uint32_t) override {}
    void state_loaded() override {}
    void set_gesture_sink(fw::GestureSink* s) override { sink = s; }

    Recorder() { last = this; }
    ~Recorder() override { last = nullptr; }
    TwoParams set;
    fw::GestureSink* sink = nullptr;
    static inline Recorder* last = nullptr;
};

const fw::PluginIdentity identity{};
const fw::PluginDescription description{identity, [] { return std::unique_ptr<fw::PluginInstance>(new Recorder); }};

TEST(Vst3Gestures, BecomeEditsOnTheHostsComponentHandler) {
    void* obj = nullptr;
    ASSERT_EQ(fw::vst3::create_plugin(description, fw::vst3::IEditController::iid.bytes, &obj), V3_OK);
    auto controller = static_cast<host::Ptr<v3_edit_controller>>(obj);
    Recorder* recorder = Recorder::last;
    ASSERT_NE(recorder, nullptr);
    fw::GestureSink* sink = recorder->sink;
    ASSERT_NE(sink, nullptr);
    TwoParams& params = recorder->set;

    // Without a handler a gesture still sets the value and reaches nobody.
    sink->begin_gesture(params.gain);
    sink->perform(params.gain, 0.75f);
    sink->end_gesture(params.gain);
    EXPECT_EQ(params.gain.normalized(), 0.75f);

    host::ComponentHandler handler;
    ASSERT_EQ(v3_cpp_obj(controller)->set_component_handler(controller, handler.ptr()), V3_OK);
    EXPECT_EQ(handler.refs, 2);
    sink->begin_gesture(params.gain);
    sink->perform(params.gain, 0.26f);
    sink->perform(params.gain, 2.0f);  // the host hears the clamped value
    sink->end_gesture(params.gain);
    sink->begin_gesture(params.bypass);
    sink->perform(params.bypass, 1.0f);
    sink->end_gesture(params.bypass);

    const uint32_t gain = params.gain.hash_id(), bypass = params.bypass.hash_id();
    const std::vector<host::ComponentHandler::Call> expected = {
        {'b', gain, 0.0}, {'p', gain, 0.26}, {'p', gain, 1.0}, {'e', gain, 0.0},
        {'b', bypass, 0.0}, {'p', bypass, 1.0}, {'e', bypass, 0.0},
    };
    ASSERT_EQ(handler.calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(handler.calls[i].kind, expected[i].kind) << i;
        EXPECT_EQ(handler.calls[i].id, expected[i].id) << i;
        EXPECT_NEAR(handler.calls[i].value, expected[i].value, 1e-6) << i;
    }
    EXPECT_EQ(params.gain.normalized(), 1.0f);

    EXPECT_EQ(params.gain.plain_of(0.26f), -5.0f);  // what the value means: snapped to the step

    // The handler is let go when replaced, and when the object is destroyed.
    ASSERT_EQ(v3_cpp_obj(controller)->set_component_handler(controller, nullptr), V3_OK);
    EXPECT_EQ(handler.refs, 1);
    ASSERT_EQ(v3_cpp_obj(controller)->set_component_handler(controller, handler.ptr()), V3_OK);
    EXPECT_EQ(host::unref(controller), 0u);
    EXPECT_EQ(handler.refs, 1);
    EXPECT_EQ(Recorder::last, nullptr);
}

}  // namespace
