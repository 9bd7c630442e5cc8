// Our CLAP declarations against an independent copy of the CLAP headers: every
// struct both declare has the same size and member offsets, and the shared
// constants agree. Compiling this file is the test.

#include <clap/entry.h>
#include <clap/events.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/host.h>
#include <clap/plugin-factory.h>
#include <clap/plugin.h>
#include <clap/process.h>

#include <cstddef>
#include <string_view>

#include "framework/clap/abi.h"

namespace {

namespace ours = tarn::fw::clap;

#define SAME_SIZE(o, t) static_assert(sizeof(ours::o) == sizeof(t) && alignof(ours::o) == alignof(t), #o)
#define SAME_OFFSET(o, t, m) static_assert(offsetof(ours::o, m) == offsetof(t, m), #o "::" #m)
#define SAME_ID(o, t) static_assert(std::string_view(ours::o) == std::string_view(t), #o)

SAME_SIZE(Version, clap_version_t);
SAME_OFFSET(Version, clap_version_t, major);
SAME_OFFSET(Version, clap_version_t, minor);
SAME_OFFSET(Version, clap_version_t, revision);

SAME_SIZE(PluginEntry, clap_plugin_entry_t);
SAME_OFFSET(PluginEntry, clap_plugin_entry_t, clap_version);
SAME_OFFSET(PluginEntry, clap_plugin_entry_t, init);
SAME_OFFSET(PluginEntry, clap_plugin_entry_t, deinit);
SAME_OFFSET(PluginEntry, clap_plugin_entry_t, get_factory);

SAME_SIZE(PluginDescriptor, clap_plugin_descriptor_t);
SAME_OFFSET(PluginDescriptor, clap_plugin_descriptor_t, clap_version);
SAME_OFFSET(PluginDescriptor, clap_plugin_descriptor_t, id);
SAME_OFFSET(PluginDescriptor, clap_plugin_descriptor_t, name);
SAME_OFFSET(PluginDescriptor, clap_plugin_descriptor_t, vendor);
SAME_OFFSET(PluginDescriptor, clap_plugin_descriptor_t, url);
SAME_OFFSET(PluginDescriptor, clap_plugin_descriptor_t, manual_url);
SAME_OFFSET(PluginDescriptor, clap_plugin_descriptor_t, support_url);
SAME_OFFSET(PluginDescriptor, clap_plugin_descriptor_t, version);
SAME_OFFSET(PluginDescriptor, clap_plugin_descriptor_t, description);
SAME_OFFSET(PluginDescriptor, clap_plugin_descriptor_t, features);

SAME_SIZE(PluginFactory, clap_plugin_factory_t);
SAME_OFFSET(PluginFactory, clap_plugin_factory_t, get_plugin_count);
SAME_OFFSET(PluginFactory, clap_plugin_factory_t, get_plugin_descriptor);
SAME_OFFSET(PluginFactory, clap_plugin_factory_t, create_plugin);

SAME_SIZE(Plugin, clap_plugin_t);
SAME_OFFSET(Plugin, clap_plugin_t, desc);
SAME_OFFSET(Plugin, clap_plugin_t, plugin_data);
SAME_OFFSET(Plugin, clap_plugin_t, init);
SAME_OFFSET(Plugin, clap_plugin_t, destroy);
SAME_OFFSET(Plugin, clap_plugin_t, activate);
SAME_OFFSET(Plugin, clap_plugin_t, deactivate);
SAME_OFFSET(Plugin, clap_plugin_t, start_processing);
SAME_OFFSET(Plugin, clap_plugin_t, stop_processing);
SAME_OFFSET(Plugin, clap_plugin_t, reset);
SAME_OFFSET(Plugin, clap_plugin_t, process);
SAME_OFFSET(Plugin, clap_plugin_t, get_extension);
SAME_OFFSET(Plugin, clap_plugin_t, on_main_thread);

SAME_SIZE(Host, clap_host_t);
SAME_OFFSET(Host, clap_host_t, clap_version);
SAME_OFFSET(Host, clap_host_t, host_data);
SAME_OFFSET(Host, clap_host_t, name);
SAME_OFFSET(Host, clap_host_t, vendor);
SAME_OFFSET(Host, clap_host_t, url);
SAME_OFFSET(Host, clap_host_t, version);
SAME_OFFSET(Host, clap_host_t, get_extension);
SAME_OFFSET(Host, clap_host_t, request_restart);
SAME_OFFSET(Host, clap_host_t, request_process);
SAME_OFFSET(Host, clap_host_t, request_callback);

SAME_SIZE(AudioBuffer, clap_audio_buffer_t);
SAME_OFFSET(AudioBuffer, clap_audio_buffer_t, data32);
SAME_OFFSET(AudioBuffer, clap_audio_buffer_t, data64);
SAME_OFFSET(AudioBuffer, clap_audio_buffer_t, channel_count);
SAME_OFFSET(AudioBuffer, clap_audio_buffer_t, latency);
SAME_OFFSET(AudioBuffer, clap_audio_buffer_t, constant_mask);

SAME_SIZE(Process, clap_process_t);
SAME_OFFSET(Process, clap_process_t, steady_time);
SAME_OFFSET(Process, clap_process_t, frames_count);
SAME_OFFSET(Process, clap_process_t, transport);
SAME_OFFSET(Process, clap_process_t, audio_inputs);
SAME_OFFSET(Process, clap_process_t, audio_outputs);
SAME_OFFSET(Process, clap_process_t, audio_inputs_count);
SAME_OFFSET(Process, clap_process_t, audio_outputs_count);
SAME_OFFSET(Process, clap_process_t, in_events);
SAME_OFFSET(Process, clap_process_t, out_events);

SAME_SIZE(EventHeader, clap_event_header_t);
SAME_OFFSET(EventHeader, clap_event_header_t, size);
SAME_OFFSET(EventHeader, clap_event_header_t, time);
SAME_OFFSET(EventHeader, clap_event_header_t, space_id);
SAME_OFFSET(EventHeader, clap_event_header_t, type);
SAME_OFFSET(EventHeader, clap_event_header_t, flags);

SAME_SIZE(EventParamValue, clap_event_param_value_t);
SAME_OFFSET(EventParamValue, clap_event_param_value_t, header);
SAME_OFFSET(EventParamValue, clap_event_param_value_t, param_id);
SAME_OFFSET(EventParamValue, clap_event_param_value_t, cookie);
SAME_OFFSET(EventParamValue, clap_event_param_value_t, note_id);
SAME_OFFSET(EventParamValue, clap_event_param_value_t, port_index);
SAME_OFFSET(EventParamValue, clap_event_param_value_t, channel);
SAME_OFFSET(EventParamValue, clap_event_param_value_t, key);
SAME_OFFSET(EventParamValue, clap_event_param_value_t, value);

SAME_SIZE(EventParamMod, clap_event_param_mod_t);
SAME_OFFSET(EventParamMod, clap_event_param_mod_t, header);
SAME_OFFSET(EventParamMod, clap_event_param_mod_t, param_id);
SAME_OFFSET(EventParamMod, clap_event_param_mod_t, cookie);
SAME_OFFSET(EventParamMod, clap_event_param_mod_t, note_id);
SAME_OFFSET(EventParamMod, clap_event_param_mod_t, port_index);
SAME_OFFSET(EventParamMod, clap_event_param_mod_t, channel);
SAME_OFFSET(EventParamMod, clap_event_param_mod_t, key);
SAME_OFFSET(EventParamMod, clap_event_param_mod_t, amount);

SAME_SIZE(EventParamGesture, clap_event_param_gesture_t);
SAME_OFFSET(EventParamGesture, clap_event_param_gesture_t, header);
SAME_OFFSET(EventParamGesture, clap_event_param_gesture_t, param_id);

SAME_SIZE(InputEvents, clap_input_events_t);
SAME_OFFSET(InputEvents, clap_input_events_t, ctx);
SAME_OFFSET(InputEvents, clap_input_events_t, size);
SAME_OFFSET(InputEvents, clap_input_events_t, get);

SAME_SIZE(OutputEvents, clap_output_events_t);
SAME_OFFSET(OutputEvents, clap_output_events_t, ctx);
SAME_OFFSET(OutputEvents, clap_output_events_t, try_push);

SAME_SIZE(IStream, clap_istream_t);
SAME_OFFSET(IStream, clap_istream_t, ctx);
SAME_OFFSET(IStream, clap_istream_t, read);
SAME_SIZE(OStream, clap_ostream_t);
SAME_OFFSET(OStream, clap_ostream_t, ctx);
SAME_OFFSET(OStream, clap_ostream_t, write);

SAME_SIZE(AudioPortInfo, clap_audio_port_info_t);
SAME_OFFSET(AudioPortInfo, clap_audio_port_info_t, id);
SAME_OFFSET(AudioPortInfo, clap_audio_port_info_t, name);
SAME_OFFSET(AudioPortInfo, clap_audio_port_info_t, flags);
SAME_OFFSET(AudioPortInfo, clap_audio_port_info_t, channel_count);
SAME_OFFSET(AudioPortInfo, clap_audio_port_info_t, port_type);
SAME_OFFSET(AudioPortInfo, clap_audio_port_info_t, in_place_pair);
SAME_SIZE(PluginAudioPorts, clap_plugin_audio_ports_t);
SAME_OFFSET(PluginAudioPorts, clap_plugin_audio_ports_t, count);
SAME_OFFSET(PluginAudioPorts, clap_plugin_audio_ports_t, get);

SAME_SIZE(PluginLatency, clap_plugin_latency_t);
SAME_OFFSET(PluginLatency, clap_plugin_latency_t, get);

SAME_SIZE(ParamInfo, clap_param_info_t);
SAME_OFFSET(ParamInfo, clap_param_info_t, id);
SAME_OFFSET(ParamInfo, clap_param_info_t, flags);
SAME_OFFSET(ParamInfo, clap_param_info_t, cookie);
SAME_OFFSET(ParamInfo, clap_param_info_t, name);
SAME_OFFSET(ParamInfo, clap_param_info_t, module);
SAME_OFFSET(ParamInfo, clap_param_info_t, min_value);
SAME_OFFSET(ParamInfo, clap_param_info_t, max_value);
SAME_OFFSET(ParamInfo, clap_param_info_t, default_value);
SAME_SIZE(PluginParams, clap_plugin_params_t);
SAME_OFFSET(PluginParams, clap_plugin_params_t, count);
SAME_OFFSET(PluginParams, clap_plugin_params_t, get_info);
SAME_OFFSET(PluginParams, clap_plugin_params_t, get_value);
SAME_OFFSET(PluginParams, clap_plugin_params_t, value_to_text);
SAME_OFFSET(PluginParams, clap_plugin_params_t, text_to_value);
SAME_OFFSET(PluginParams, clap_plugin_params_t, flush);
SAME_SIZE(HostParams, clap_host_params_t);
SAME_OFFSET(HostParams, clap_host_params_t, rescan);
SAME_OFFSET(HostParams, clap_host_params_t, clear);
SAME_OFFSET(HostParams, clap_host_params_t, request_flush);

SAME_SIZE(PluginState, clap_plugin_state_t);
SAME_OFFSET(PluginState, clap_plugin_state_t, save);
SAME_OFFSET(PluginState, clap_plugin_state_t, load);
SAME_SIZE(HostState, clap_host_state_t);
SAME_OFFSET(HostState, clap_host_state_t, mark_dirty);

SAME_ID(plugin_factory_id, CLAP_PLUGIN_FACTORY_ID);
SAME_ID(ext_audio_ports, CLAP_EXT_AUDIO_PORTS);
SAME_ID(ext_latency, CLAP_EXT_LATENCY);
SAME_ID(ext_params, CLAP_EXT_PARAMS);
SAME_ID(ext_state, CLAP_EXT_STATE);
SAME_ID(port_mono, CLAP_PORT_MONO);
SAME_ID(port_stereo, CLAP_PORT_STEREO);

static_assert(ours::name_size == CLAP_NAME_SIZE && ours::path_size == CLAP_PATH_SIZE);
static_assert(ours::invalid_id == CLAP_INVALID_ID);
static_assert(ours::core_event_space == CLAP_CORE_EVENT_SPACE_ID);
static_assert(ours::event_is_live == CLAP_EVENT_IS_LIVE &&
              ours::event_dont_record == CLAP_EVENT_DONT_RECORD);
static_assert(ours::event_param_value == CLAP_EVENT_PARAM_VALUE &&
              ours::event_param_mod == CLAP_EVENT_PARAM_MOD &&
              ours::event_param_gesture_begin == CLAP_EVENT_PARAM_GESTURE_BEGIN &&
              ours::event_param_gesture_end == CLAP_EVENT_PARAM_GESTURE_END);
static_assert(ours::process_error == CLAP_PROCESS_ERROR &&
              ours::process_continue == CLAP_PROCESS_CONTINUE &&
              ours::process_continue_if_not_quiet == CLAP_PROCESS_CONTINUE_IF_NOT_QUIET &&
              ours::process_tail == CLAP_PROCESS_TAIL && ours::process_sleep == CLAP_PROCESS_SLEEP);
static_assert(ours::audio_port_is_main == CLAP_AUDIO_PORT_IS_MAIN &&
              ours::audio_port_supports_64bits == CLAP_AUDIO_PORT_SUPPORTS_64BITS &&
              ours::audio_port_prefers_64bits == CLAP_AUDIO_PORT_PREFERS_64BITS &&
              ours::audio_port_requires_common_sample_size ==
                  CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE);
static_assert(ours::param_is_stepped == CLAP_PARAM_IS_STEPPED &&
              ours::param_is_periodic == CLAP_PARAM_IS_PERIODIC &&
              ours::param_is_hidden == CLAP_PARAM_IS_HIDDEN &&
              ours::param_is_readonly == CLAP_PARAM_IS_READONLY &&
              ours::param_is_bypass == CLAP_PARAM_IS_BYPASS &&
              ours::param_is_automatable == CLAP_PARAM_IS_AUTOMATABLE &&
              ours::param_is_automatable_per_note_id == CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID &&
              ours::param_is_automatable_per_key == CLAP_PARAM_IS_AUTOMATABLE_PER_KEY &&
              ours::param_is_automatable_per_channel == CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL &&
              ours::param_is_automatable_per_port == CLAP_PARAM_IS_AUTOMATABLE_PER_PORT &&
              ours::param_is_modulatable == CLAP_PARAM_IS_MODULATABLE &&
              ours::param_is_modulatable_per_note_id == CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID &&
              ours::param_is_modulatable_per_key == CLAP_PARAM_IS_MODULATABLE_PER_KEY &&
              ours::param_is_modulatable_per_channel == CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL &&
              ours::param_is_modulatable_per_port == CLAP_PARAM_IS_MODULATABLE_PER_PORT &&
              ours::param_requires_process == CLAP_PARAM_REQUIRES_PROCESS);
static_assert(ours::param_rescan_values == CLAP_PARAM_RESCAN_VALUES &&
              ours::param_rescan_text == CLAP_PARAM_RESCAN_TEXT &&
              ours::param_rescan_info == CLAP_PARAM_RESCAN_INFO &&
              ours::param_rescan_all == CLAP_PARAM_RESCAN_ALL);
static_assert(ours::param_clear_all == CLAP_PARAM_CLEAR_ALL &&
              ours::param_clear_automations == CLAP_PARAM_CLEAR_AUTOMATIONS &&
              ours::param_clear_modulations == CLAP_PARAM_CLEAR_MODULATIONS);

}  // namespace
