#pragma once
// The VST3 binary interface: the edit controller (parameters as the host
// sees them), the host's component handler that receives edits, and the
// host application context.

#include "framework/vst3/abi_base.h"

namespace tarn::fw::vst3 {

struct IPlugView;

using ParamID = uint32_t;
using ParamValue = double;  // normalized, 0 to 1, unless stated plain

inline constexpr int32_t kRootUnitId = 0;

// ParameterInfo::flags.
inline constexpr int32_t kCanAutomate = 1 << 0;
inline constexpr int32_t kIsReadOnly = 1 << 1;
inline constexpr int32_t kIsWrapAround = 1 << 2;
inline constexpr int32_t kIsList = 1 << 3;
inline constexpr int32_t kIsHidden = 1 << 4;
inline constexpr int32_t kIsProgramChange = 1 << 15;
inline constexpr int32_t kIsBypass = 1 << 16;

struct ParameterInfo {
    ParamID id;
    String128 title;
    String128 short_title;
    String128 units;
    int32_t step_count;  // 0: continuous; n: n + 1 discrete values
    ParamValue default_normalized_value;
    int32_t unit_id;
    int32_t flags;
};
static_assert(sizeof(ParameterInfo) == 792);
static_assert(offsetof(ParameterInfo, step_count) == 772);
static_assert(offsetof(ParameterInfo, default_normalized_value) == 776);
static_assert(offsetof(ParameterInfo, flags) == 788);

// IComponentHandler::restart_component flags.
inline constexpr int32_t kReloadComponent = 1 << 0;
inline constexpr int32_t kIoChanged = 1 << 1;
inline constexpr int32_t kParamValuesChanged = 1 << 2;
inline constexpr int32_t kLatencyChanged = 1 << 3;
inline constexpr int32_t kParamTitlesChanged = 1 << 4;

// The host's receiver of the controller's edits. [main-thread]
struct IComponentHandlerVtbl {
    FUnknownVtbl unknown;
    tresult (*begin_edit)(void* self, ParamID id);
    tresult (*perform_edit)(void* self, ParamID id, ParamValue normalized);
    tresult (*end_edit)(void* self, ParamID id);
    tresult (*restart_component)(void* self, int32_t flags);
};
struct IComponentHandler {
    const IComponentHandlerVtbl* vtbl;
    static constexpr Uid iid = Uid::of(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
};
static_assert(sizeof(IComponentHandlerVtbl) == 7 * sizeof(void*));

// [main-thread]
struct IEditControllerVtbl {
    IPluginBaseVtbl base;
    // The component's state, handed over so the controller can follow it.
    tresult (*set_component_state)(void* self, IBStream* state);
    tresult (*set_state)(void* self, IBStream* state);  // the controller's own
    tresult (*get_state)(void* self, IBStream* state);
    int32_t (*get_parameter_count)(void* self);
    tresult (*get_parameter_info)(void* self, int32_t index, ParameterInfo* info);
    tresult (*get_param_string_by_value)(void* self, ParamID id, ParamValue normalized,
                                         char16_t* string128);
    tresult (*get_param_value_by_string)(void* self, ParamID id, char16_t* string,
                                         ParamValue* normalized);
    ParamValue (*normalized_param_to_plain)(void* self, ParamID id, ParamValue normalized);
    ParamValue (*plain_param_to_normalized)(void* self, ParamID id, ParamValue plain);
    ParamValue (*get_param_normalized)(void* self, ParamID id);
    tresult (*set_param_normalized)(void* self, ParamID id, ParamValue normalized);
    tresult (*set_component_handler)(void* self, IComponentHandler* handler);
    IPlugView* (*create_view)(void* self, FIDString name);
};
struct IEditController {
    const IEditControllerVtbl* vtbl;
    static constexpr Uid iid = Uid::of(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
};
static_assert(sizeof(IEditControllerVtbl) == 18 * sizeof(void*));

// The context a host hands to initialize(). [main-thread]
struct IHostApplicationVtbl {
    FUnknownVtbl unknown;
    tresult (*get_name)(void* self, char16_t* name128);
    tresult (*create_instance)(void* self, TuidPtr cid, TuidPtr iid, void** obj);
};
struct IHostApplication {
    const IHostApplicationVtbl* vtbl;
    static constexpr Uid iid = Uid::of(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
};
static_assert(sizeof(IHostApplicationVtbl) == 5 * sizeof(void*));

}  // namespace tarn::fw::vst3
