#pragma once
// The VST3 binary interface: the plug-in factory a module exports through
// GetPluginFactory, in its three generations, and the records it fills.

#include "framework/vst3/abi_base.h"

namespace tarn::fw::vst3 {

struct PFactoryInfo {
    char vendor[64];
    char url[256];
    char email[128];
    int32_t flags;  // kFactory* bits
};
inline constexpr int32_t kFactoryClassesDiscardable = 1 << 0;
inline constexpr int32_t kFactoryLicenseCheck = 1 << 1;
inline constexpr int32_t kFactoryComponentNonDiscardable = 1 << 3;
inline constexpr int32_t kFactoryUnicode = 1 << 4;  // class infos also as PClassInfoW
static_assert(sizeof(PFactoryInfo) == 452);
static_assert(offsetof(PFactoryInfo, flags) == 448);

inline constexpr int32_t kManyInstances = 0x7FFFFFFF;  // class cardinality

struct PClassInfo {
    uint8_t cid[16];
    int32_t cardinality;
    char category[32];
    char name[64];
};
static_assert(sizeof(PClassInfo) == 116);
static_assert(offsetof(PClassInfo, name) == 52);

// Component flags of PClassInfo2 / PClassInfoW.
inline constexpr uint32_t kDistributable = 1 << 0;
inline constexpr uint32_t kSimpleModeSupported = 1 << 1;

struct PClassInfo2 {
    uint8_t cid[16];
    int32_t cardinality;
    char category[32];
    char name[64];
    uint32_t class_flags;
    char sub_categories[128];  // '|'-separated
    char vendor[64];
    char version[64];
    char sdk_version[64];
};
static_assert(sizeof(PClassInfo2) == 440);
static_assert(offsetof(PClassInfo2, class_flags) == 116);
static_assert(offsetof(PClassInfo2, sdk_version) == 376);

struct PClassInfoW {
    uint8_t cid[16];
    int32_t cardinality;
    char category[32];
    char16_t name[64];
    uint32_t class_flags;
    char sub_categories[128];
    char16_t vendor[64];
    char16_t version[64];
    char16_t sdk_version[64];
};
static_assert(sizeof(PClassInfoW) == 696);
static_assert(offsetof(PClassInfoW, class_flags) == 180);
static_assert(offsetof(PClassInfoW, vendor) == 312);
static_assert(offsetof(PClassInfoW, sdk_version) == 568);

// [main-thread]
struct IPluginFactoryVtbl {
    FUnknownVtbl unknown;
    tresult (*get_factory_info)(void* self, PFactoryInfo* info);
    int32_t (*count_classes)(void* self);
    tresult (*get_class_info)(void* self, int32_t index, PClassInfo* info);
    // cid: the class to create; iid: the interface wanted in *obj.
    tresult (*create_instance)(void* self, FIDString cid, FIDString iid, void** obj);
};
struct IPluginFactory {
    const IPluginFactoryVtbl* vtbl;
    static constexpr Uid iid = Uid::of(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
};
static_assert(sizeof(IPluginFactoryVtbl) == 7 * sizeof(void*));

struct IPluginFactory2Vtbl {
    IPluginFactoryVtbl factory;
    tresult (*get_class_info2)(void* self, int32_t index, PClassInfo2* info);
};
struct IPluginFactory2 {
    const IPluginFactory2Vtbl* vtbl;
    static constexpr Uid iid = Uid::of(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
};
static_assert(sizeof(IPluginFactory2Vtbl) == 8 * sizeof(void*));

struct IPluginFactory3Vtbl {
    IPluginFactory2Vtbl factory2;
    tresult (*get_class_info_unicode)(void* self, int32_t index, PClassInfoW* info);
    tresult (*set_host_context)(void* self, FUnknown* context);
};
struct IPluginFactory3 {
    const IPluginFactory3Vtbl* vtbl;
    static constexpr Uid iid = Uid::of(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
};
static_assert(sizeof(IPluginFactory3Vtbl) == 10 * sizeof(void*));

// The module's exports, as hosts look them up with dlsym.
using GetPluginFactoryFn = IPluginFactory* (*)();
using ModuleEntryFn = bool (*)(void* library_handle);  // Linux hosts, after dlopen
using ModuleExitFn = bool (*)();                       // Linux hosts, before dlclose

}  // namespace tarn::fw::vst3
