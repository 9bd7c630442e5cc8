#include <gtest/gtest.h>

#include "update/update_check.h"
#include "update/version.h"

namespace tarn::update {
namespace {

TEST(UpdateVersion, OnlyAGreaterVersionNumberIsNewer) {
    struct Case {
        const char* latest;
        bool newer;  // than "0.1.2"
    };
    const Case cases[] = {
        {"0.1.2", false},    {"0.1.2.0", false}, {"0.1.1", false},   {"0.0.99.99", false},
        {"0.1.10", true},    {"0.2", true},      {"1", true},        {"0.1.2.1", true},
        {"18446744073709551615", true},  // the largest part there is
        {"0.2-beta", false}, {"v0.2", false},    {"", false},        {"1.0.0.0.0", false},
        {"0.18446744073709551616", false},  // a part past uint64_t
        {"+1", false},       {"-1", false},      {"1..2", false},    {".2", false},
        {"2.", false},       {" 0.2", false},    {"0x2", false},     {"2.0 ", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_newer(c.latest, "0.1.2"), c.newer) << '"' << c.latest << '"';
    }
}

TEST(UpdateVersion, ShorterVersionsArePaddedWithZeros) {
    EXPECT_EQ(parse_version("3.4"), (VersionParts{3, 4, 0, 0}));
    EXPECT_EQ(parse_version("007.1.2.3"), (VersionParts{7, 1, 2, 3}));
    EXPECT_FALSE(is_newer("0.1.2", "0.1.2.1"));  // shorter and smaller
    EXPECT_FALSE(is_newer("0.2", "bad"));        // an unparsable own version shows nothing
}

TEST(UpdateVersion, TrimRemovesOnlySurroundingSpace) {
    EXPECT_EQ(trim_space(" \t0.2 1\r\n"), "0.2 1");
    EXPECT_EQ(trim_space(" \n "), "");
}

TEST(UpdateSetting, OnlyOffOrZeroTurnsTheCheckOff) {
    EXPECT_FALSE(turned_off(nullptr));
    for (const char* off : {"off", "0"}) EXPECT_TRUE(turned_off(off)) << off;
    for (const char* on : {"", "on", "1", "OFF ", "no"}) EXPECT_FALSE(turned_off(on)) << '"' << on << '"';
}

}  // namespace
}  // namespace tarn::update
