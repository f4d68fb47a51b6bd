// A cache file whose new image could not be written is cut back to length 0.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "Src/Low/CT/CTUtil/ctSafeW.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"
#include "Tests/Support/TempFolder.h"

TEST(CacheFileWrite, AFailedWriteLeavesTheFileEmpty)
{
    std::string pattern = fvtest::TempPattern("safew");
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string file = pattern + "/a.ctfs";
    std::ofstream(file, std::ios::binary) << "old cache";
    zpError e(0);
    zosPath path(e, fvtest::FrameworkPath(file).c_str());
    ASSERT_TRUE(e.IsOK());
    zpError written = zctWriteReplacing(path, [](zosStream& stream) {
        stream.RawWrite("part", 4);
        return zpError(107);
    });
    EXPECT_EQ(written.GetCode(), 107);
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in.good()) << "the file stays";
    EXPECT_EQ(fvtest::ReadAll(file), "");
    ::unlink(file.c_str());
    ::rmdir(pattern.c_str());
}
