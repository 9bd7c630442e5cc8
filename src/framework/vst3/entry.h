#pragma once
// The VST3 entry points of the module. The module that builds the binary
// exports them under the names hosts look up:
//
//   extern "C" TARN_EXPORT void* GetPluginFactory() { return tarn::fw::vst3::get_plugin_factory(); }
//   extern "C" TARN_EXPORT bool ModuleEntry(void* h) { return tarn::fw::vst3::module_entry(h); }
//   ... ModuleExit, bundleEntry, bundleExit likewise.
//
// Linux hosts call ModuleEntry after loading and ModuleExit before
// unloading; bundleEntry/bundleExit are the names on other platforms, kept
// so that every host finds what it asks for. The module sets up the logger
// before it calls GetPluginFactory or ModuleEntry. [main-thread]

#include "framework/vst3/abi_factory.h"

namespace tarn::fw::vst3 {

// The factory, with one reference for the caller.
IPluginFactory* get_plugin_factory();
bool module_entry(void* library_handle);
bool module_exit();
bool bundle_entry(void* bundle_ref);
bool bundle_exit();

}  // namespace tarn::fw::vst3
