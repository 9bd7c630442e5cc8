#include "framework/clap/entry.h"

#include <cstring>

#include "framework/clap/factory.h"

namespace tarn::fw::clap {

bool entry_init(const char* plugin_path) {
    (void)plugin_path;
    return true;
}

void entry_deinit() {}

const void* entry_get_factory(const char* factory_id) {
    if (factory_id == nullptr || std::strcmp(factory_id, plugin_factory_id) != 0) return nullptr;
    return &plugin_factory();
}

}  // namespace tarn::fw::clap
