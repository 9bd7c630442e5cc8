// What a VST3 host sees of Tarn before creating anything: the entry points,
// the factory and its one class.
#include <gtest/gtest.h>

#include <string>

#include "vst3/tarn_fixture.h"

namespace tarn_vst3 {
namespace {

TEST(TarnVst3Entry, ExportsEveryEntryPoint) {
    host::Module& module = tarn_module();
    ASSERT_TRUE(module.loaded()) << module.error();
    // Linux hosts call ModuleEntry and ModuleExit, macOS hosts bundleEntry and bundleExit. This
    // one binary has to export both pairs.
    for (const char* name : {"GetPluginFactory", "ModuleEntry", "ModuleExit", "bundleEntry", "bundleExit"})
        EXPECT_NE(module.symbol(name), nullptr) << name;
    auto bundle_entry = reinterpret_cast<bool (*)(void*)>(module.symbol("bundleEntry"));
    auto bundle_exit = reinterpret_cast<bool (*)()>(module.symbol("bundleExit"));
    // Module's constructor has already called ModuleEntry, so this pair runs nested inside an
    // entered module. Entry must also accept a null bundle.
    EXPECT_TRUE(bundle_entry(nullptr));
    EXPECT_TRUE(bundle_exit());
}

TEST(TarnVst3Factory, DescribesOneClassInEveryForm) {
    auto factory = tarn_module().factory();
    ASSERT_NE(factory, nullptr);
    // This is just the function table; the factory pointer still has to be passed to each call as
    // the object.
    auto* f1 = v3_cpp_obj(factory);

    v3_factory_info info{};
    ASSERT_EQ(f1->get_factory_info(factory, &info), V3_OK);
    EXPECT_STREQ(info.vendor, "Orvo Labs");
    EXPECT_EQ(std::string(info.url), std::string("https://") + TARN_WEB_HOST + "/tarn/");
    EXPECT_STREQ(info.email, "");
    EXPECT_EQ(info.flags, 16);
    EXPECT_EQ(f1->num_classes(factory), 1);

    v3_class_info c1{};
    ASSERT_EQ(f1->get_class_info(factory, 0, &c1), V3_OK);
    EXPECT_EQ(std::memcmp(c1.class_id, tarn_cid(), 16), 0);
    EXPECT_EQ(c1.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(c1.category, "Audio Module Class");
    EXPECT_STREQ(c1.name, "Tarn");

    // A successful query adds a reference, which the end of the test gives back.
    auto f2 = host::query<v3_plugin_factory_2>(factory, v3_plugin_factory_2_iid);
    ASSERT_NE(f2, nullptr);
    v3_class_info_2 c2{};
    ASSERT_EQ(v3_cpp_obj(f2)->get_class_info_2(f2, 0, &c2), V3_OK);
    EXPECT_EQ(std::memcmp(c2.class_id, tarn_cid(), 16), 0);
    EXPECT_EQ(c2.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(c2.category, "Audio Module Class");
    EXPECT_STREQ(c2.name, "Tarn");
    EXPECT_EQ(c2.class_flags, 2u);
    EXPECT_STREQ(c2.sub_categories, "Fx|Dynamics");
    EXPECT_STREQ(c2.vendor, "Orvo Labs");
    EXPECT_STREQ(c2.version, "0.1.2");
    EXPECT_STREQ(c2.sdk_version, "VST 3.6.14");

    auto f3 = host::query<v3_plugin_factory_3>(factory, v3_plugin_factory_3_iid);
    ASSERT_NE(f3, nullptr);
    v3_class_info_3 c3{};
    ASSERT_EQ(v3_cpp_obj(f3)->get_class_info_utf16(f3, 0, &c3), V3_OK);
    EXPECT_EQ(std::memcmp(c3.class_id, tarn_cid(), 16), 0);
    EXPECT_STREQ(c3.category, "Audio Module Class");
    // The limit of 64 is the size of the field, so reading stops there even if no terminator was
    // written.
    EXPECT_EQ(host::utf8(c3.name, 64), "Tarn");
    EXPECT_EQ(c3.class_flags, 2u);
    EXPECT_STREQ(c3.sub_categories, "Fx|Dynamics");
    EXPECT_EQ(host::utf8(c3.vendor, 64), "Orvo Labs");
    EXPECT_EQ(host::utf8(c3.version, 64), "0.1.2");
    EXPECT_EQ(host::utf8(c3.sdk_version, 64), "VST 3.6.14");
    // A host context is accepted (and not kept).
    host::HostApplication app;
    EXPECT_EQ(v3_cpp_obj(f3)->set_host_context(f3, app.ptr()), V3_OK);
    // Back at the count the test itself holds, so the factory took no lasting reference to a
    // context that dies with this scope.
    EXPECT_EQ(app.refs, 1);

    // Every other class index is refused in every form, and nothing is written.
    for (int32_t index : {1, -1, 2}) {
        v3_class_info_2 untouched{};
        // A marker that would be overwritten if a refused call filled in the struct.
        untouched.cardinality = 7;
        EXPECT_EQ(f1->get_class_info(factory, index, &c1), V3_INVALID_ARG) << index;
        EXPECT_EQ(v3_cpp_obj(f2)->get_class_info_2(f2, index, &untouched), V3_INVALID_ARG) << index;
        EXPECT_EQ(untouched.cardinality, 7);
        EXPECT_EQ(v3_cpp_obj(f3)->get_class_info_utf16(f3, index, &c3), V3_INVALID_ARG) << index;
    }
    EXPECT_EQ(host::query<v3_component>(factory, v3_component_iid), nullptr);

    host::unref(f3);
    host::unref(f2);
    // The count reaches 0 just when both queries above added one reference each and the refused
    // query for a component added none.
    EXPECT_EQ(host::unref(factory), 0u);
}

TEST(TarnVst3Factory, CreatesOnlyTheExactClassId) {
    auto factory = tarn_module().factory();
    ASSERT_NE(factory, nullptr);
    v3_tuid last_byte_differs;
    std::memcpy(last_byte_differs, tarn_cid(), 16);
    // Flips a single bit in the final byte, which a comparison of fewer than 16 bytes would miss.
    last_byte_differs[15] ^= 1;
    const v3_tuid another_plugin = V3_ID(0x12345678, 0x9ABCDEF0, 0x0FEDCBA9, 0x87654321);
    const v3_tuid zeros{};
    // The cast gives the writable array the same const pointer type as the other two, since a
    // braced list in a range-for needs one element type.
    for (const uint8_t* cid : {static_cast<const uint8_t*>(last_byte_differs), another_plugin, zeros}) {
        // Starts as a non-null pointer, its own address, so the null check below proves that the
        // failed call cleared it.
        void* obj = &obj;
        EXPECT_EQ(v3_cpp_obj(factory)->create_instance(factory, cid, v3_component_iid, &obj), V3_INVALID_ARG);
        EXPECT_EQ(obj, nullptr);
    }
    // The right class, but an interface it does not have.
    void* obj = &obj;
    // A known class with an unknown interface has an error of its own, distinct from the
    // V3_INVALID_ARG for an unknown class.
    EXPECT_EQ(v3_cpp_obj(factory)->create_instance(factory, tarn_cid(), v3_bstream_iid, &obj), V3_NO_INTERFACE);
    EXPECT_EQ(obj, nullptr);
    // Any of its interfaces may be asked for at creation.
    ASSERT_EQ(v3_cpp_obj(factory)->create_instance(factory, tarn_cid(), v3_edit_controller_iid, &obj), V3_OK);
    // Creation through the controller interface hands over a single reference, so one release
    // destroys the object.
    EXPECT_EQ(host::unref(obj), 0u);
    EXPECT_EQ(host::unref(factory), 0u);
}

}  // namespace
}  // namespace tarn_vst3
