#include "framework/lv2/ui_features.h"

#include <lv2/atom/atom.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>

namespace tarn::fw::lv2 {
namespace {

const void* feature_data(const LV2_Feature* const* features, const char* uri) {
    for (; *features != nullptr; ++features)
        if ((*features)->URI != nullptr && std::strcmp((*features)->URI, uri) == 0) return (*features)->data;
    return nullptr;
}

// ui:scaleFactor as a float option; it needs the URID map to be recognised.
float scale_option(const LV2_Feature* const* features) {
    const auto* map = static_cast<const LV2_URID_Map*>(feature_data(features, LV2_URID__map));
    const auto* options = static_cast<const LV2_Options_Option*>(feature_data(features, LV2_OPTIONS__options));
    if (map == nullptr || map->map == nullptr || options == nullptr) return 0.0f;
    const LV2_URID scale_key = map->map(map->handle, LV2_UI__scaleFactor);
    const LV2_URID float_type = map->map(map->handle, LV2_ATOM__Float);
    for (const LV2_Options_Option* o = options; o->key != 0 || o->value != nullptr; ++o) {
        if (o->key == scale_key && o->type == float_type && o->size == sizeof(float) && o->value != nullptr)
            return *static_cast<const float*>(o->value);
    }
    return 0.0f;
}

}  // namespace

UiFeatures find_ui_features(const LV2_Feature* const* features) {
    UiFeatures found;
    if (features == nullptr) return found;
    found.parent = reinterpret_cast<uintptr_t>(feature_data(features, LV2_UI__parent));
    found.resize = static_cast<const LV2UI_Resize*>(feature_data(features, LV2_UI__resize));
    if (found.resize != nullptr && found.resize->ui_resize == nullptr) found.resize = nullptr;
    found.touch = static_cast<const LV2UI_Touch*>(feature_data(features, LV2_UI__touch));
    if (found.touch != nullptr && found.touch->touch == nullptr) found.touch = nullptr;
    found.instance = const_cast<void*>(feature_data(features, LV2_INSTANCE_ACCESS_URI));
    found.scale = scale_option(features);
    return found;
}

}  // namespace tarn::fw::lv2
