#include "framework/vst3/factory.h"

#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "framework/vst3/plugin.h"
#include "framework/vst3/strings.h"

namespace tarn::fw::vst3 {
namespace {

Factory& self_of(void* self) { return *static_cast<Factory*>(self); }

const PluginIdentity& identity_of(void* self) { return self_of(self).description().identity; }

tresult query_interface(void* self, TuidPtr iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    if (FUnknown::iid.matches(iid) || IPluginFactory::iid.matches(iid) ||
        IPluginFactory2::iid.matches(iid) || IPluginFactory3::iid.matches(iid)) {
        self_of(self).refs().fetch_add(1);
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32_t add_ref(void* self) { return self_of(self).refs().fetch_add(1) + 1; }

uint32_t release(void* self) {
    auto& refs = self_of(self).refs();
    uint32_t now = refs.load();
    while (now > 0 && !refs.compare_exchange_weak(now, now - 1)) {}
    return now > 0 ? now - 1 : 0;  // an extra release by a host is harmless
}

tresult get_factory_info(void* self, PFactoryInfo* info) {
    if (info == nullptr) return kInvalidArgument;
    const PluginIdentity& id = identity_of(self);
    std::memset(info, 0, sizeof *info);
    copy_utf8(info->vendor, id.vendor);
    copy_utf8(info->url, id.url);
    copy_utf8(info->email, id.email);
    info->flags = kFactoryUnicode;
    return kResultOk;
}

int32_t count_classes(void*) { return 1; }

// The plain and extended forms carry UTF-8 text, the Unicode form UTF-16:
// the destination array's type picks the encoding.
template <std::size_t N>
void copy_text(char (&dst)[N], std::string_view text) { copy_utf8(dst, text); }
template <std::size_t N>
void copy_text(char16_t (&dst)[N], std::string_view text) { copy_utf16(dst, text); }

// One function for PClassInfo, PClassInfo2 and PClassInfoW: each later form
// extends the plain one with the same fields.
template <class Info>
tresult get_class_info(void* self, int32_t index, Info* info) {
    if (index != 0 || info == nullptr) return kInvalidArgument;
    const PluginIdentity& id = identity_of(self);
    std::memset(info, 0, sizeof *info);
    std::memcpy(info->cid, id.vst3_class_id, 16);
    info->cardinality = kManyInstances;
    copy_text(info->category, id.vst3_category);
    copy_text(info->name, id.name);
    if constexpr (!std::is_same_v<Info, PClassInfo>) {
        info->class_flags = kClassFlags;
        copy_text(info->sub_categories, id.vst3_subcategories);
        copy_text(info->vendor, id.vendor);
        copy_text(info->version, id.version);
        copy_text(info->sdk_version, kSdkVersion);
    }
    return kResultOk;
}

tresult create_instance(void* self, FIDString cid, FIDString iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    const PluginDescription& description = self_of(self).description();
    // The class id is compared byte for byte: any other id is another plug-in's.
    if (cid == nullptr || std::memcmp(cid, description.identity.vst3_class_id, 16) != 0)
        return kInvalidArgument;
    return create_plugin(description, reinterpret_cast<TuidPtr>(iid), obj);
}

// The host context would give access to the Linux run loop; nothing here
// needs it yet.
tresult set_host_context(void*, FUnknown*) { return kResultOk; }

constexpr IPluginFactory3Vtbl factory_vtbl{
    {{{query_interface, add_ref, release}, get_factory_info, count_classes,
      get_class_info<PClassInfo>, create_instance},
     get_class_info<PClassInfo2>},
    get_class_info<PClassInfoW>,
    set_host_context,
};

}  // namespace

Factory::Factory(const PluginDescription& description)
    : vtbl_(&factory_vtbl), description_(&description) {}

// Hosts read the table pointer at the object's address.
static_assert(std::is_standard_layout_v<Factory>);

IPluginFactory3* Factory::acquire() {
    refs_.fetch_add(1);
    return reinterpret_cast<IPluginFactory3*>(this);
}

Factory& module_factory() {
    static Factory factory(plugin_description());
    return factory;
}

}  // namespace tarn::fw::vst3
