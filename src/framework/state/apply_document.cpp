#include "framework/log.h"
#include "framework/params/choice_param.h"
#include "framework/params/float_param.h"
#include "framework/params/param_set.h"
#include "framework/params/toggle_param.h"
#include "framework/state/document.h"

namespace tarn::fw::state {
namespace {

using Tag = TaggedValue::Tag;

// Sets `param` from `value` when the tag fits its kind.
bool apply_value(Param& param, const TaggedValue& value) {
    switch (param.kind()) {
    case ParamKind::continuous: {
        if (value.tag != Tag::f32) return false;
        FloatParam& p = *param.as_float();
        p.set_plain(value.f32);
        // A loaded value takes effect at once, with no glide from the old one: the audio
        // thread, the smoother's only writer, jumps at its next block.
        if (p.has_smoother()) p.request_jump();
        return true;
    }
    case ParamKind::toggle:
        if (value.tag != Tag::boolean) return false;
        param.as_toggle()->set_plain(value.boolean);
        return true;
    case ParamKind::choice:
        // A "string" names a variant identifier; our choices have none.
        if (value.tag != Tag::i32) return false;
        param.as_choice()->set_plain(value.i32);
        return true;
    }
    return false;
}

} // namespace

std::size_t apply_document(const Document& document, ParamSet& params) {
    std::size_t set = 0;
    for (const auto& [id, value] : document.params) {
        Param* param = params.find_by_id(id);
        if (param != nullptr && apply_value(*param, value)) ++set;
    }
    for (const auto& field : document.fields) {
        std::string line = "Unknown serialized field name: ";
        line += field.first;
        line += " (this may not be accurate when using nested param structs)";
        log::trace(line);
    }
    return set;
}

} // namespace tarn::fw::state
