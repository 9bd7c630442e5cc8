// The VST3 entry points: the symbols a VST3 host looks up after loading the
// bundle's binary (the same binary as Tarn.clap).

#include "framework/vst3/entry.h"
#include "plugin/module/log_setup.h"

#define TARN_EXPORT extern "C" __attribute__((visibility("default")))

// A host may ask for the factory without calling ModuleEntry first.
TARN_EXPORT void* GetPluginFactory() {
    tarn::set_up_log();
    return tarn::fw::vst3::get_plugin_factory();
}
TARN_EXPORT bool ModuleEntry(void* library_handle) {
    tarn::set_up_log();
    return tarn::fw::vst3::module_entry(library_handle);
}
TARN_EXPORT bool ModuleExit() { return tarn::fw::vst3::module_exit(); }
TARN_EXPORT bool bundleEntry(void* bundle_ref) {
    tarn::set_up_log();
    return tarn::fw::vst3::bundle_entry(bundle_ref);
}
TARN_EXPORT bool bundleExit() { return tarn::fw::vst3::bundle_exit(); }
