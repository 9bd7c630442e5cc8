#include "lv2/lv2_host.h"

#include <unistd.h>

#include <lv2/atom/atom.h>

#include <cstring>
#include <stdexcept>

namespace tarn::lv2_test {
namespace fs = std::filesystem;

UridMap::UridMap() {
    map_ = {this, [](LV2_URID_Map_Handle h, const char* uri) {
                return static_cast<UridMap*>(h)->map(uri);
            }};
    unmap_ = {this, [](LV2_URID_Unmap_Handle h, LV2_URID urid) {
                  return static_cast<UridMap*>(h)->unmap(urid);
              }};
    map_feature_ = {LV2_URID__map, &map_};
    unmap_feature_ = {LV2_URID__unmap, &unmap_};
    features_[0] = &map_feature_;
    features_[1] = &unmap_feature_;
}

LV2_URID UridMap::map(const char* uri) {
    for (std::size_t i = 0; i < uris_.size(); ++i)
        if (uris_[i] == uri) return static_cast<LV2_URID>(i + 1);
    uris_.emplace_back(uri);
    return static_cast<LV2_URID>(uris_.size());
}

const char* UridMap::unmap(LV2_URID urid) const {
    return urid >= 1 && urid <= uris_.size() ? uris_[urid - 1].c_str() : nullptr;
}

World::World() {
    path_ = fs::temp_directory_path() / ("tarn-lv2-" + std::to_string(getpid()) + "-" +
                                         std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::remove_all(path_);
    fs::create_directories(path_);
    fs::copy(TARN_LV2_BUNDLE, path_ / "Tarn.lv2", fs::copy_options::recursive);
    // The core vocabulary, from which hosts learn the plug-in classes.
    fs::create_directory_symlink("/usr/lib/lv2/core.lv2", path_ / "core.lv2");
    world_ = lilv_world_new();
    LilvNode* lv2_path = lilv_new_string(world_, path_.c_str());
    lilv_world_set_option(world_, LILV_OPTION_LV2_PATH, lv2_path);
    lilv_node_free(lv2_path);
    lilv_world_load_all(world_);
}

World::~World() {
    lilv_world_free(world_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

const LilvPlugin* World::plugin(const char* uri) const {
    LilvNode* node = lilv_new_uri(world_, uri);
    const LilvPlugin* p = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), node);
    lilv_node_free(node);
    return p;
}

Instance::Instance(World& world, const char* uri, double rate, uint32_t capacity,
                   bool with_urid_map)
    : world_(world), plugin_(world.plugin(uri)) {
    if (plugin_ == nullptr) return;
    static const LV2_Feature* const no_features[] = {nullptr};
    instance_ = lilv_plugin_instantiate(plugin_, rate,
                                        with_urid_map ? world.urids().features() : no_features);
    if (instance_ == nullptr) return;
    const uint32_t n = lilv_plugin_get_num_ports(plugin_);
    controls_.assign(n, 0.0f);
    std::vector<float> defaults(n, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin_, nullptr, nullptr, defaults.data());
    LilvNode* audio = lilv_new_uri(world.get(), LILV_URI_AUDIO_PORT);
    LilvNode* input = lilv_new_uri(world.get(), LILV_URI_INPUT_PORT);
    for (uint32_t i = 0; i < n; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin_, i);
        if (!lilv_port_is_a(plugin_, port, audio)) {
            controls_[i] = defaults[i];
            connect(i, &controls_[i]);
        } else if (lilv_port_is_a(plugin_, port, input)) {
            audio_in_.push_back(i);
        } else {
            audio_out_.push_back(i);
        }
    }
    lilv_node_free(audio);
    lilv_node_free(input);
    channels_ = static_cast<uint32_t>(audio_in_.size());
    in_.assign(channels_, std::vector<float>(capacity, 0.0f));
    out_.assign(channels_, std::vector<float>(capacity, 0.0f));
}

Instance::~Instance() {
    if (instance_ != nullptr) lilv_instance_free(instance_);
}

uint32_t Instance::port_index(const char* symbol) const {
    LilvNode* node = lilv_new_string(world_.get(), symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin_, node);
    lilv_node_free(node);
    if (port == nullptr) throw std::invalid_argument(std::string("no port ") + symbol);
    return lilv_port_get_index(plugin_, port);
}

float& Instance::control(const char* symbol) { return controls_.at(port_index(symbol)); }

void Instance::connect_audio() {
    for (uint32_t c = 0; c < channels_; ++c) {
        connect(audio_in_[c], in_[c].data());
        connect(audio_out_[c], out_[c].data());
    }
}

const LV2_State_Interface* Instance::state() const {
    return static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance_, LV2_STATE__interface));
}

LilvState* Instance::save_state() {
    const auto get_value = [](const char* symbol, void* self, uint32_t* size,
                              uint32_t* type) -> const void* {
        auto* me = static_cast<Instance*>(self);
        *size = sizeof(float);
        *type = me->world_.urids().map(LV2_ATOM__Float);
        return &me->control(symbol);
    };
    UridMap& u = world_.urids();
    return lilv_state_new_from_instance(plugin_, instance_, u.map_data(), nullptr, nullptr,
                                        nullptr, nullptr, get_value, this,
                                        LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, u.features());
}

void Instance::restore_state(const LilvState* state) {
    const auto set_value = [](const char* symbol, void* self, const void* value, uint32_t size,
                              uint32_t) {
        if (size == sizeof(float)) std::memcpy(&static_cast<Instance*>(self)->control(symbol), value, size);
    };
    lilv_state_restore(state, instance_, set_value, this, 0, world_.urids().features());
}

}  // namespace tarn::lv2_test
