#include "framework/vst3/entry.h"

#include "framework/vst3/factory.h"

namespace tarn::fw::vst3 {

IPluginFactory* get_plugin_factory() {
    try {
        return reinterpret_cast<IPluginFactory*>(module_factory().acquire());
    } catch (...) {
        return nullptr;
    }
}

// Nothing is loaded per module: instances own all they use.
bool module_entry(void* library_handle) {
    (void)library_handle;
    return true;
}

bool module_exit() { return true; }

bool bundle_entry(void* bundle_ref) { return module_entry(bundle_ref); }

bool bundle_exit() { return module_exit(); }

}  // namespace tarn::fw::vst3
