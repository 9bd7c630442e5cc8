// The plug-in binary links Dear ImGui, stb and the editor statically: none of
// their symbols may be visible to the host, or two plug-ins built this way
// would share ImGui's global context.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include <dlfcn.h>

TEST(ModuleSymbols, OnlyTheEntryPointsAreExported) {
    const std::string command = std::string("nm -D --defined-only '") + TARN_MODULE + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        names.insert(text.substr(text.rfind(' ') + 1));
    }
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(names, (std::set<std::string>{"GetPluginFactory", "ModuleEntry", "ModuleExit", "bundleEntry",
                                            "bundleExit", "clap_entry", "lv2_descriptor", "lv2ui_descriptor"}));

    void* module = dlopen(TARN_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    for (const char* hidden : {"GImGui", "imgl3wProcs", "stbtt_InitFont", "_ZN5ImGui13CreateContextEP11ImFontAtlas"})
        EXPECT_EQ(dlsym(module, hidden), nullptr) << hidden;
    dlclose(module);
}
