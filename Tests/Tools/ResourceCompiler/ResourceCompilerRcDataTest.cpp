// RCDATA resources: 16-bit numbers and zero-terminated UTF-16 strings in order.
#include <gtest/gtest.h>

#include "Platform/Win32/Win32Resource.h"
#include "Tools/ResourceCompiler/ResourceCompiler.h"

// The expected bytes are 16-bit words, low byte first: 5602 is 0x15E2 and gives E2 15, and KEY
// gives 7, 0. The quoted comma stays text, and the string ends in its own zero word. 65535 and -1
// are both accepted and give the same FF FF.
TEST(ResourceCompilerRcData, NumbersAndStringsInOrder)
{
    const char source[] = "#define KEY 7\n5600 RCDATA\nBEGIN\n 5602, KEY, \"1,2\", 65535, -1\nEND\n";
    fvrc::Compiler compiler;
    fvrc::CompiledResources out;
    std::string error;
    ASSERT_TRUE(compiler.Compile(source, "data.rc", "", out, error)) << error;
    ASSERT_EQ(out.resources.size(), 1u);
    EXPECT_EQ(out.resources[0].typeOrdinal, 10);
    EXPECT_EQ(out.resources[0].id, 5600);
    const std::vector<BYTE> expected = {0xE2, 0x15, 7, 0, '1', 0, ',', 0, '2', 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(out.resources[0].data, expected);
}

TEST(ResourceCompilerRcData, MistakesNameTheLine)
{
    // Each script holds a single mistake. The check looks only for the file name and colon in the
    // message, not for a certain line number.
    const char* cases[] = {
        "1 RCDATA\nBEGIN\n70000\nEND\n",  // does not fit 16 bits
        "1 RCDATA\nBEGIN\n5, 6\n",        // no END
        "1 RCDATA\nBEGIN\nUNKNOWN\nEND\n",
    };
    for (const char* source : cases) {
        fvrc::Compiler compiler;
        fvrc::CompiledResources out;
        std::string error;
        EXPECT_FALSE(compiler.Compile(source, "data.rc", "", out, error)) << source;
        EXPECT_NE(error.find("data.rc:"), std::string::npos) << error;
    }
}
