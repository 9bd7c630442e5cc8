// CLAP lets a host ask for extensions from any thread, the audio thread
// included: the answer, and the trace line for an id we do not know, must
// allocate nothing and take no lock.

#include <gtest/gtest.h>

#include <string>

#include "audio_path_probe.h"
#include "framework/clap/extensions.h"

namespace tarn {
namespace {

TEST(RealTime, ExtensionQueriesAllocateNothingAndTakeNoLock) {
    const std::string long_id(4096, 'x'); // longer than any log line
    for (const char* id : {"clap.params", "clap.note-ports", "clap.example-unknown/3",
                           "bad\n\x1b[2J", long_id.c_str()}) {
        SCOPED_TRACE(id);
        probe::begin();
        (void)fw::clap::find_extension(id);
        const probe::Counts c = probe::end();
        EXPECT_EQ(c.heap, 0u);
        EXPECT_EQ(c.locks, 0u);
    }
}

} // namespace
} // namespace tarn
