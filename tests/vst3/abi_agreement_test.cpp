// Our declaration of the VST3 binary interface against an independent one:
// every interface id, record layout, function table slot and constant must
// agree, or hosts and the plug-in would talk past each other.
#include <gtest/gtest.h>

#include <travesty/audio_processor.h>
#include <travesty/base.h>
#include <travesty/bstream.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/factory.h>
#include <travesty/host.h>
#include <travesty/view.h>

#include "framework/vst3/abi.h"

namespace {

namespace v = tarn::fw::vst3;

constexpr bool same_id(const v::Uid& ours, const v3_tuid& theirs) {
    for (int i = 0; i < 16; ++i)
        if (ours.bytes[i] != theirs[i]) return false;
    return true;
}

static_assert(same_id(v::FUnknown::iid, v3_funknown_iid));
static_assert(same_id(v::IPluginBase::iid, v3_plugin_base_iid));
static_assert(same_id(v::IPluginFactory::iid, v3_plugin_factory_iid));
static_assert(same_id(v::IPluginFactory2::iid, v3_plugin_factory_2_iid));
static_assert(same_id(v::IPluginFactory3::iid, v3_plugin_factory_3_iid));
static_assert(same_id(v::IComponent::iid, v3_component_iid));
static_assert(same_id(v::IAudioProcessor::iid, v3_audio_processor_iid));
static_assert(same_id(v::IEditController::iid, v3_edit_controller_iid));
static_assert(same_id(v::IParameterChanges::iid, v3_param_changes_iid));
static_assert(same_id(v::IParamValueQueue::iid, v3_param_value_queue_iid));
static_assert(same_id(v::IComponentHandler::iid, v3_component_handler_iid));
static_assert(same_id(v::IBStream::iid, v3_bstream_iid));
static_assert(same_id(v::IHostApplication::iid, v3_host_application_iid));
static_assert(same_id(v::IPlugView::iid, v3_plugin_view_iid));
static_assert(same_id(v::IPlugFrame::iid, v3_plugin_frame_iid));
static_assert(same_id(v::IRunLoop::iid, v3_run_loop_iid));
static_assert(same_id(v::ITimerHandler::iid, v3_timer_handler_iid));
static_assert(same_id(v::IEventHandler::iid, v3_event_handler_iid));

// Records: same size, and the members that follow padding at the same place.
#define SAME_RECORD(ours, theirs) static_assert(sizeof(v::ours) == sizeof(theirs))
#define SAME_FIELD(ours, a, theirs, b) static_assert(offsetof(v::ours, a) == offsetof(theirs, b))
SAME_RECORD(PFactoryInfo, v3_factory_info);
SAME_FIELD(PFactoryInfo, flags, v3_factory_info, flags);
SAME_RECORD(PClassInfo, v3_class_info);
SAME_FIELD(PClassInfo, name, v3_class_info, name);
SAME_RECORD(PClassInfo2, v3_class_info_2);
SAME_FIELD(PClassInfo2, class_flags, v3_class_info_2, class_flags);
SAME_FIELD(PClassInfo2, sdk_version, v3_class_info_2, sdk_version);
SAME_RECORD(PClassInfoW, v3_class_info_3);
SAME_FIELD(PClassInfoW, class_flags, v3_class_info_3, class_flags);
SAME_FIELD(PClassInfoW, sub_categories, v3_class_info_3, sub_categories);
SAME_FIELD(PClassInfoW, sdk_version, v3_class_info_3, sdk_version);
SAME_RECORD(BusInfo, v3_bus_info);
SAME_FIELD(BusInfo, bus_type, v3_bus_info, bus_type);
SAME_FIELD(BusInfo, flags, v3_bus_info, flags);
SAME_RECORD(RoutingInfo, v3_routing_info);
SAME_RECORD(ProcessSetup, v3_process_setup);
SAME_FIELD(ProcessSetup, sample_rate, v3_process_setup, sample_rate);
SAME_RECORD(AudioBusBuffers, v3_audio_bus_buffers);
SAME_FIELD(AudioBusBuffers, silence_flags, v3_audio_bus_buffers, channel_silence_bitset);
SAME_FIELD(AudioBusBuffers, channel_buffers32, v3_audio_bus_buffers, channel_buffers_32);
SAME_RECORD(ProcessData, v3_process_data);
SAME_FIELD(ProcessData, inputs, v3_process_data, inputs);
SAME_FIELD(ProcessData, input_parameter_changes, v3_process_data, input_params);
SAME_FIELD(ProcessData, process_context, v3_process_data, ctx);
SAME_RECORD(ParameterInfo, v3_param_info);
SAME_FIELD(ParameterInfo, step_count, v3_param_info, step_count);
SAME_FIELD(ParameterInfo, default_normalized_value, v3_param_info, default_normalised_value);
SAME_FIELD(ParameterInfo, unit_id, v3_param_info, unit_id);
SAME_FIELD(ParameterInfo, flags, v3_param_info, flags);
SAME_RECORD(ViewRect, v3_view_rect);

// Function tables. travesty's C++ tables are its parts laid end to end, so a
// slot's place is the size of the parts before it plus its offset in its part.
constexpr std::size_t unknown = sizeof(v3_funknown);
constexpr std::size_t base = unknown + sizeof(v3_plugin_base);
#define SAME_SLOT(ours, a, before, theirs, b) \
    static_assert(offsetof(v::ours, a) == (before) + offsetof(theirs, b))
#define SAME_TABLE(ours, before, theirs) static_assert(sizeof(v::ours) == (before) + sizeof(theirs))

SAME_TABLE(FUnknownVtbl, 0, v3_funknown);
SAME_SLOT(FUnknownVtbl, release, 0, v3_funknown, unref);
SAME_TABLE(IPluginBaseVtbl, unknown, v3_plugin_base);
SAME_SLOT(IPluginBaseVtbl, terminate, unknown, v3_plugin_base, terminate);

SAME_TABLE(IPluginFactoryVtbl, unknown, v3_plugin_factory);
SAME_SLOT(IPluginFactoryVtbl, create_instance, unknown, v3_plugin_factory, create_instance);
constexpr std::size_t factory1 = unknown + sizeof(v3_plugin_factory);
SAME_TABLE(IPluginFactory2Vtbl, factory1, v3_plugin_factory_2);
constexpr std::size_t factory2 = factory1 + sizeof(v3_plugin_factory_2);
SAME_TABLE(IPluginFactory3Vtbl, factory2, v3_plugin_factory_3);
SAME_SLOT(IPluginFactory3Vtbl, set_host_context, factory2, v3_plugin_factory_3, set_host_context);

SAME_TABLE(IComponentVtbl, base, v3_component);
SAME_SLOT(IComponentVtbl, get_controller_class_id, base, v3_component, get_controller_class_id);
SAME_SLOT(IComponentVtbl, set_active, base, v3_component, set_active);
SAME_SLOT(IComponentVtbl, get_state, base, v3_component, get_state);

SAME_TABLE(IAudioProcessorVtbl, unknown, v3_audio_processor);
SAME_SLOT(IAudioProcessorVtbl, setup_processing, unknown, v3_audio_processor, setup_processing);
SAME_SLOT(IAudioProcessorVtbl, process, unknown, v3_audio_processor, process);
SAME_SLOT(IAudioProcessorVtbl, get_tail_samples, unknown, v3_audio_processor, get_tail_samples);

SAME_TABLE(IEditControllerVtbl, base, v3_edit_controller);
SAME_SLOT(IEditControllerVtbl, get_parameter_info, base, v3_edit_controller, get_parameter_info);
SAME_SLOT(IEditControllerVtbl, get_param_value_by_string, base, v3_edit_controller,
          get_parameter_value_for_string);
SAME_SLOT(IEditControllerVtbl, set_component_handler, base, v3_edit_controller, set_component_handler);
SAME_SLOT(IEditControllerVtbl, create_view, base, v3_edit_controller, create_view);

SAME_TABLE(IParamValueQueueVtbl, unknown, v3_param_value_queue);
SAME_SLOT(IParamValueQueueVtbl, get_point, unknown, v3_param_value_queue, get_point);
SAME_TABLE(IParameterChangesVtbl, unknown, v3_param_changes);
SAME_SLOT(IParameterChangesVtbl, get_parameter_data, unknown, v3_param_changes, get_param_data);
SAME_TABLE(IComponentHandlerVtbl, unknown, v3_component_handler);
SAME_SLOT(IComponentHandlerVtbl, end_edit, unknown, v3_component_handler, end_edit);
SAME_TABLE(IBStreamVtbl, unknown, v3_bstream);
SAME_SLOT(IBStreamVtbl, tell, unknown, v3_bstream, tell);
SAME_TABLE(IHostApplicationVtbl, unknown, v3_host_application);

SAME_TABLE(IPlugViewVtbl, unknown, v3_plugin_view);
SAME_SLOT(IPlugViewVtbl, on_key_up, unknown, v3_plugin_view, on_key_up);
SAME_SLOT(IPlugViewVtbl, check_size_constraint, unknown, v3_plugin_view, check_size_constraint);
SAME_TABLE(IPlugFrameVtbl, unknown, v3_plugin_frame);
SAME_TABLE(IEventHandlerVtbl, unknown, v3_event_handler);
SAME_TABLE(ITimerHandlerVtbl, unknown, v3_timer_handler);
SAME_TABLE(IRunLoopVtbl, unknown, v3_run_loop);
SAME_SLOT(IRunLoopVtbl, unregister_timer, unknown, v3_run_loop, unregister_timer);

// Result codes and the flags hosts read; the enums are travesty's (int).
TEST(Vst3Abi, ConstantsAgree) {
    const std::pair<int64_t, int64_t> pairs[] = {
        {v::kNoInterface, V3_NO_INTERFACE},
        {v::kResultOk, V3_OK},
        {v::kResultFalse, V3_FALSE},
        {v::kInvalidArgument, V3_INVALID_ARG},
        {v::kNotImplemented, V3_NOT_IMPLEMENTED},
        {v::kInternalError, V3_INTERNAL_ERR},
        {v::kNotInitialized, V3_NOT_INITIALIZED},
        {v::kOutOfMemory, V3_NOMEM},
        {v::kSimpleModeSupported, V3_SIMPLE_MODE},
        {v::kCanAutomate, V3_PARAM_CAN_AUTOMATE},
        {v::kIsBypass, V3_PARAM_IS_BYPASS},
        {v::kIsList, V3_PARAM_IS_LIST},
        {static_cast<int64_t>(v::kArrStereo), V3_SPEAKER_L | V3_SPEAKER_R},
        {static_cast<int64_t>(v::kArrMono), V3_SPEAKER_M},
        {v::kSample32, V3_SAMPLE_32},
        {v::kSample64, V3_SAMPLE_64},
        {v::kIBSeekEnd, V3_SEEK_END},
        {v::kParamValuesChanged, V3_RESTART_PARAM_VALUES_CHANGED},
    };
    for (const auto& [ours, theirs] : pairs) EXPECT_EQ(ours, theirs);
}

}  // namespace
