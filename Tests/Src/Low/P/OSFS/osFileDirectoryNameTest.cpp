// A file named by a directory object and a leaf joins them as paths do.
#include "Src/Low/P/OSFS/osDir.h"
#include "Src/Low/P/OSFS/osFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ZosFileFromDirectory, FullNameJoinsTheDirectoryAndTheLeaf)
{
    // A backslash is added only when the directory needs one. "C:" stays bare, because "C:x.dat"
    // is relative to the drive's current directory while "C:\x.dat" is in its root.
    const struct {
        const char* directory;
        const char* full;
    } cases[] = {
        {"C:", "C:x.dat"},
        {"C:\\", "C:\\x.dat"},
        {"C:\\data", "C:\\data\\x.dat"},
        {"C:\\data\\", "C:\\data\\x.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory);
        zpError error(0);
        zosDirectory directory(error, c.directory);
        ASSERT_TRUE(error.IsOK()) << error.GetCode();
        zosFile file(error, directory, zpString("x.dat"));
        ASSERT_TRUE(error.IsOK()) << error.GetCode();
        zpString full;
        ASSERT_TRUE(file.GetFullName(full).IsOK());
        EXPECT_STREQ(full.GetText(), c.full);
        // The leaf is kept apart from the directory, so it is the same in each case.
        EXPECT_STREQ(file.GetFileName().GetText(), "x.dat");
    }
}

} // namespace
