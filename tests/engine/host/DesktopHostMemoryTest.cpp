// The desktop host's memory answers for any megabyte setting.
#include <gtest/gtest.h>

#include <limits>

#include "engine/files/Paths.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/JavaBridge.h"
#include "engine/settings/Settings.h"
#include "tests/support/TempDir.h"

using namespace eng;

namespace {

constexpr int64_t kMegabyte = 1048576;
constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
constexpr int64_t kLeast = std::numeric_limits<int64_t>::min();

// The largest int64_t, 2^63 - 1, divided by 2^20 gives 8796093022207 whole megabytes. One more
// would be 2^63 bytes, which no longer fits, so from there on the answer stays at 8796093022207 *
// 2^20. On the negative side -2^63 is itself a whole number of megabytes, so the lowest answer is
// kLeast exactly.
TEST(DesktopHostMemoryTest, MegabytesPastSixtyFourBitsOfBytesStopAtTheLargestWholeMegabyte) {
    testsupport::TempDir dir;
    Paths::Init(dir.path(), dir.path(), dir.path());
    JavaBridge::ResetForTests();
    DesktopHost::Install();
    struct Case {
        int64_t megabytes;
        int64_t bytes;
    };
    const Case cases[] = {
        {3072, 3072 * kMegabyte},
        {-1, -kMegabyte},
        {kMost / kMegabyte, kMost / kMegabyte * kMegabyte},
        {kMost / kMegabyte + 1, kMost / kMegabyte * kMegabyte},
        {kMost, kMost / kMegabyte * kMegabyte},
        {kLeast, kLeast / kMegabyte * kMegabyte},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.megabytes);
        Settings::Set("host.total_memory_mb", c.megabytes);
        Settings::Set("host.available_memory_mb", c.megabytes);
        // A new object for each case, filled by the getMemoryInfo call, so numbers from the case
        // before cannot pass for this one's.
        JavaObject info = JavaBridge::New(DesktopHost::kMemoryInfoClass);
        JavaBridge::CurrentActivity().Call<JavaObject>("getSystemService", "activity").Call("getMemoryInfo", info);
        EXPECT_EQ(info.Get<int64_t>("totalMem"), c.bytes);
        EXPECT_EQ(info.Get<int64_t>("availMem"), c.bytes);
    }
    // The bridge and the settings are reached through static calls and outlast this test, so both
    // are emptied for the next one.
    JavaBridge::ResetForTests();
    Settings::Clear();
}

}  // namespace
