// "clap.params": the plug-in's parameters as a CLAP host sees them.
//
// Continuous parameters are reported with the range 0..1 and carry their
// normalized value; toggles and choices are stepped, 0..step_count, and carry
// the index. Every parameter is automatable and modulatable.
//
// Threads, as CLAP names them: everything [main-thread] except flush
// ([active ? audio-thread : main-thread]). The reads here take one word per
// parameter value, so a value the audio thread replaces meanwhile is seen
// either whole before or whole after.

#include <cmath>
#include <string>

#include "framework/clap/abi/ext/params.h"
#include "framework/clap/copy_text.h"
#include "framework/clap/extensions.h"
#include "framework/clap/instance.h"
#include "framework/clap/no_throw.h"
#include "framework/clap/param_values.h"
#include "framework/params/param_set.h"

namespace tarn::fw::clap {
namespace {

Param* find(const Plugin* p, Id id) {
    ClapInstance* self = ClapInstance::from(p);
    return self != nullptr ? self->params().find_by_hash(id) : nullptr;
}

// [main-thread]
uint32_t count(const Plugin* p) {
    ClapInstance* self = ClapInstance::from(p);
    return self != nullptr ? static_cast<uint32_t>(self->params().count()) : 0;
}

// [main-thread]
bool get_info(const Plugin* p, uint32_t index, ParamInfo* info) {
    ClapInstance* self = ClapInstance::from(p);
    if (self == nullptr || info == nullptr || index >= self->params().count()) return false;
    const Param& param = *self->params().all()[index];
    *info = ParamInfo{};
    info->id = param.hash_id();
    info->flags = param_is_automatable | param_is_modulatable;
    if (is_stepped(param)) info->flags |= param_is_stepped;
    if (param.is_bypass()) info->flags |= param_is_bypass;
    copy_text(info->name, sizeof info->name, param.name());
    // module stays empty: every parameter sits at the root.
    info->min_value = 0.0;
    info->max_value = is_stepped(param) ? param.step_count() : 1.0;
    info->default_value = clap_value(param, param.default_normalized());
    return true;
}

// [main-thread]
bool get_value(const Plugin* p, Id id, double* out) {
    Param* param = find(p, id);
    if (param == nullptr || out == nullptr) return false;
    // The unmodulated value: what automation wrote and the state keeps.
    *out = clap_value(*param, param->normalized());
    return true;
}

// [main-thread]
bool value_to_text(const Plugin* p, Id id, double value, char* out, uint32_t capacity) {
    Param* param = find(p, id);
    if (param == nullptr || !std::isfinite(value)) return false;
    return or_failed(false, [&] {
        return copy_text(out, capacity, param->text(normalized_value(*param, value), true));
    });
}

// [main-thread]
bool text_to_value(const Plugin* p, Id id, const char* text, double* out) {
    Param* param = find(p, id);
    if (param == nullptr || text == nullptr || out == nullptr) return false;
    return or_failed(false, [&] {
        const std::optional<float> normalized = param->parse(text);
        if (!normalized) return false;
        *out = clap_value(*param, *normalized);
        return true;
    });
}

// [active ? audio-thread : main-thread]
void flush(const Plugin* p, const InputEvents* in, const OutputEvents* out) {
    if (ClapInstance* self = ClapInstance::from(p)) self->flush(in, out);
}

constexpr PluginParams params{&count, &get_info, &get_value, &value_to_text, &text_to_value,
                              &flush};

}  // namespace

const void* params_extension() { return &params; }

}  // namespace tarn::fw::clap
