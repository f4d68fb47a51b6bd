// Profile lines around and beyond 254 characters: written whole, read whole
// into a big buffer, cut to the buffer otherwise, and no harm to the lines after them.
#include "Platform/Win32/Win32Profile.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class ProfileLongLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templText = fvtest::TempPattern("fvprofilelong");
        char* templ = templText.data();
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        previous = fvplatform::SetProfileFolder(dir.string());
        file = (dir / "long.ini").string();
    }
    void TearDown() override
    {
        fvplatform::SetProfileFolder(previous);
        fs::remove_all(dir);
    }
    std::string Read(const char* section, const char* key, DWORD size)
    {
        std::string buffer(size + 8, '\x7F');
        count = GetPrivateProfileStringA(section, key, "default", buffer.data(), size, file.c_str());
        EXPECT_EQ(buffer[count], '\0');  // always terminated inside the buffer
        return buffer.substr(0, count);
    }
    fs::path dir;
    std::string previous, file;
    DWORD count = 0;
};

TEST_F(ProfileLongLines, WrittenValuesOfEveryLengthReadBack)
{
    for (size_t length : {253u, 254u, 255u, 256u, 300u, 1023u, 5000u}) {
        const std::string value(length, char('a' + length % 26));
        ASSERT_TRUE(WritePrivateProfileStringA("S", "K", value.c_str(), file.c_str())) << length;
        ASSERT_TRUE(WritePrivateProfileStringA("S", "After", "tail", file.c_str())) << length;
        EXPECT_EQ(Read("S", "K", 8192), value) << length;
        EXPECT_EQ(count, length);
        // A 255-byte buffer holds 254 characters and the terminating zero.
        EXPECT_EQ(Read("S", "K", 255), value.substr(0, 254)) << length;
        EXPECT_EQ(count, length < 254 ? length : 254u);
        // The line after a long one is still its own entry.
        EXPECT_EQ(Read("S", "After", 255), "tail") << length;
    }
}

TEST_F(ProfileLongLines, LongLinesInAHandWrittenFile)
{
    const std::string longKey(300, 'k');
    {
        std::ofstream out(file, std::ios::binary);
        out << "[S]\r\n"
            << "Long=" << std::string(1000, 'v') << "\r\n"
            << longKey << "=x\r\n"
            << "[" << std::string(260, 's') << "]\r\n"
            << "inner=1\r\n"
            << "[T]\r\n"
            << "next=2\r\n";
    }
    EXPECT_EQ(Read("S", "Long", 2000), std::string(1000, 'v'));
    EXPECT_EQ(Read("S", longKey.c_str(), 16), "x");
    EXPECT_EQ(Read(std::string(260, 's').c_str(), "inner", 16), "1");
    EXPECT_EQ(Read("T", "next", 16), "2");
    EXPECT_EQ(GetPrivateProfileIntA("T", "next", 0, file.c_str()), 2u);
}

}  // namespace
