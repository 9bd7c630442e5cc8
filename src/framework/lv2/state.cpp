// The LV2 state interface: the same JSON document the CLAP and VST3 layers
// save, stored under one key as an atom:String (its closing zero included,
// as atom strings carry it), so a host's session restores exactly what the
// other formats restore.
//
// Hosts save the control ports' values beside it. When both come back, the
// document wins: its values are exact where a port value would go through
// the parameter's mapping again, and a document applied as a preset while the
// host's ports held older values must not be undone by them. The ports'
// values at the restore are adopted as they are; only later changes apply.

#include <cstring>
#include <string_view>

#include "framework/lv2/identity.h"
#include "framework/lv2/instance.h"
#include "framework/state/framing.h"

namespace tarn::fw::lv2 {

LV2_State_Status Lv2Instance::save(LV2_State_Store_Function store, LV2_State_Handle handle) {
    check_.report_pending();
    if (state_key_ == 0) return LV2_STATE_ERR_NO_FEATURE;
    if (store == nullptr) return LV2_STATE_ERR_UNKNOWN;
    const bool saved = state::save_whole(
        instance_->params(), description_.identity.version, [&](std::string_view document) {
            // The value passed is the zero-terminated text.
            return store(handle, state_key_, document.data(), document.size() + 1, string_type_,
                         LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE) == LV2_STATE_SUCCESS;
        });
    return saved ? LV2_STATE_SUCCESS : LV2_STATE_ERR_UNKNOWN;
}

LV2_State_Status Lv2Instance::restore(LV2_State_Retrieve_Function retrieve,
                                      LV2_State_Handle handle) {
    check_.report_pending();
    if (state_key_ == 0) return LV2_STATE_ERR_NO_FEATURE;
    if (retrieve == nullptr) return LV2_STATE_ERR_UNKNOWN;
    size_t size = 0;
    uint32_t type = 0, flags = 0;
    const void* value = retrieve(handle, state_key_, &size, &type, &flags);
    // A state holding only port values (a host's preset): nothing to apply
    // here, and the ports apply as usual.
    if (value == nullptr) return LV2_STATE_SUCCESS;
    if (type != string_type_) return LV2_STATE_ERR_BAD_TYPE;
    const char* text = static_cast<const char*>(value);
    const std::string_view document(text, strnlen(text, size));
    const bool loaded = state::load_document(instance_->params(), document, [this] {
        instance_->state_loaded();
        controls_.adopt_next();
    });
    return loaded ? LV2_STATE_SUCCESS : LV2_STATE_ERR_UNKNOWN;
}

}  // namespace tarn::fw::lv2
